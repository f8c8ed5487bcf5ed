target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeUsageParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeZoneNames.cpp
)
