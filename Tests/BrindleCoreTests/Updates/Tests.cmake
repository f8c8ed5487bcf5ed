target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GitHubReleaseTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdatePolicyTests.cpp
)
