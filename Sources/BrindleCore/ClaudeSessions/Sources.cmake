target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeCodeSessionParser.cpp
)
