target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeCLIUsageClient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeDesktopUsageStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeUsageController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeUsageFailure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeUsageSource.h
)
