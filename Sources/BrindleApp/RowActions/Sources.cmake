target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/RowActionTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopApplications.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageBoxPrompts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcessAncestry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowActionPrompts.h
  ${CMAKE_CURRENT_LIST_DIR}/RowActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TerminalLauncher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TerminalTabs.cpp
)
