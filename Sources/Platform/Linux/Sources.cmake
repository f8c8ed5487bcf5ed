target_sources(BrindlePlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExecutableCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreedesktopNotificationCenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Notifications/NotificationCenter.h
)
