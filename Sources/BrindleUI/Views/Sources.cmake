target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QuickToolsWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SegmentedControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleClickTextField.cpp
)
