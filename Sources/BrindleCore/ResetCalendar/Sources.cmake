target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ResetCalendarSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetPost.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetSchedule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetEventTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResetForecastTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetJson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetFeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetCache.cpp
)
