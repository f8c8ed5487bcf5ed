target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GestureEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtKeyCodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RuleEditorSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RuleTableColumns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemActionPicker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnreadableRulesNotice.cpp
)
