target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeSessionScannerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SessionOwnershipTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StandInProcess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StandInProcess.h
  ${CMAKE_CURRENT_LIST_DIR}/TaskCompletionNotifierTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskRefreshTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskStatusControllerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskTrackingProcessTests.cpp
)
