target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LaunchAtLoginTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutostartFailure.h
  ${CMAKE_CURRENT_LIST_DIR}/AutostartEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LaunchAtLoginController.cpp
)
