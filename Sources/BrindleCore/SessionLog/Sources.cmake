# The Codex session-log quota reader and provider reset detection.
target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QuotaParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainLogFileReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaResetNotificationState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaResetDetector.cpp
)
