target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppIdentity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeUsageSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexCLIProcessOpenActionResult.h
  ${CMAKE_CURRENT_LIST_DIR}/CodexRateLimitSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetMonitorSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexThreadOpenActionResult.h
  ${CMAKE_CURRENT_LIST_DIR}/StartMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskResumeActionResult.h
  ${CMAKE_CURRENT_LIST_DIR}/TerminationSignals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayApplication.cpp
)
