target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationListRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationPickerPopup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExcludedApplicationsSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CheckCellDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DirectionCellDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GestureEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtKeyCodes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RuleEditorSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RuleCellDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RuleTableColumns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RuleTableView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShortcutCapture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShortcutCellDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SystemActionPicker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextCellDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnreadableRulesNotice.cpp
)
