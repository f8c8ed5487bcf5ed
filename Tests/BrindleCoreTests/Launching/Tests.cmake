target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CodexToolLocationTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopEntryTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellQuotingTests.cpp
)
