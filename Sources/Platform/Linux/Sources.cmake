target_sources(BrindlePlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExecutableCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreedesktopNotificationCenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxDisplayPower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogindIdleInhibitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/../Power/DisplayPower.h
  ${CMAKE_CURRENT_LIST_DIR}/../Power/IdleInhibitor.h
  ${CMAKE_CURRENT_LIST_DIR}/../Notifications/NotificationCenter.h
  ${CMAKE_CURRENT_LIST_DIR}/../StatusItem/StatusItem.h
  ${CMAKE_CURRENT_LIST_DIR}/../StatusItem/TemplateImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayStatusItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowStatusItem.cpp
)
