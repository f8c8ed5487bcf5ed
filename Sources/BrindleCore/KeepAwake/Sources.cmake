target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ManualSleepAcknowledgement.h
  ${CMAKE_CURRENT_LIST_DIR}/ManualSleepState.h
  ${CMAKE_CURRENT_LIST_DIR}/ManualSleepStatusFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskSleepActivity.cpp
)
