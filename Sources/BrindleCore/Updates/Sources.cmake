target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GitHubRelease.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReleaseRequests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReleaseSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdatePolicy.cpp
)
