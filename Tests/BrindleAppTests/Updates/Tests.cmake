target_link_libraries(BrindleAppTests PRIVATE BrindleUpdateTestSupport)
target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ReleaseServer.h
  ${CMAKE_CURRENT_LIST_DIR}/ReleaseServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GitHubUpdateControllerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReleaseFetcherTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutomaticUpdateInstallerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateFeatureTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateLeftoversTests.cpp
)
