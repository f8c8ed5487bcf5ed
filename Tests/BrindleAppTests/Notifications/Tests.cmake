target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NotificationBus.h
  ${CMAKE_CURRENT_LIST_DIR}/QuotaResetEndToEndTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaResetNotifierTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResetCalendarAnnouncerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskCompletionNotifierTests.cpp
)
