target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TaskSleepActivityTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ManualSleepStatusFileTests.cpp
)
