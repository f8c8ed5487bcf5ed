target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TaskSleepLease.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskSleepLeasePolicy.cpp
)
