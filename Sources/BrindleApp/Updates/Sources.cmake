target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/UpdateTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutomaticUpdateInstaller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FetchFailure.h
  ${CMAKE_CURRENT_LIST_DIR}/GitHubUpdateController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageBoxUpdateAlerts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReleaseFetcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateAlerts.h
  ${CMAKE_CURRENT_LIST_DIR}/UpdateFailure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateFeature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateLeftovers.cpp
)
target_link_libraries(BrindleAppLib PUBLIC BrindleUpdate)
