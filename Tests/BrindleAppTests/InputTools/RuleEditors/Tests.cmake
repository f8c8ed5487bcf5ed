target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GestureEditorTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemActionPickerTests.cpp
)
