target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeToolHome.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeCLIUsageClientTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeDesktopUsageStoreTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeUsageControllerTests.cpp
)
