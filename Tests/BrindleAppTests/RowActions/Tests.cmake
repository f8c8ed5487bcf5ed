target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClearConfirmationTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenLinkTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResumeSessionTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowActionsScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RowActionsScene.h
  ${CMAKE_CURRENT_LIST_DIR}/TerminalSessionTests.cpp
)
