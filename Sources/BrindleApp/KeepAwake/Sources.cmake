target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DisplaySleepController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeFeature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeFailure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeLocations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SleepSettingsPage.cpp
)
