target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeCodeSessionParserTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeCodeSessionVisibleTests.cpp
)
