target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ResetCalendarFixtures.h
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetFeedTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetQueriesTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetCacheTests.cpp
)
