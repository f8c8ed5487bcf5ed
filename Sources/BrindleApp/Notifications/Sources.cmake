target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NotificationTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeQuotaResetStateStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopLinkOpener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaResetNotifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResetCalendarAnnouncer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskCompletionNotifier.cpp
)
