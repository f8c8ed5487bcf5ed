target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Alerts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ElidedLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FocusRing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardReturn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListKeyGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SegmentedControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleClickTextField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextFit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToggleSwitch.cpp
)
