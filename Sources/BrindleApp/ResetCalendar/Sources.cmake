find_package(ZLIB REQUIRED)
target_link_libraries(BrindleAppLib PRIVATE ZLIB::ZLIB)
target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BoundedBodyReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetMonitorController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetMonitorSource.h
  ${CMAKE_CURRENT_LIST_DIR}/ResetCalendarFeature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResetCalendarAnnouncer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResetCalendarCacheStore.h
  ${CMAKE_CURRENT_LIST_DIR}/StoredResetCalendar.h
)
