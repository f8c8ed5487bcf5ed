target_sources(BrindlePlatformApi PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NotificationCenter.h
  ${CMAKE_CURRENT_LIST_DIR}/UserNotification.h
)
