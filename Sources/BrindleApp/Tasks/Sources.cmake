target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeSessionScanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcessOutput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SessionOwnership.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskCompletionNotifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskRefresh.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskStatusController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskTrackingFeature.cpp
)
