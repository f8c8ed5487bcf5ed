target_sources(BrindlePlatformTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DesktopSystemActionRunnerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceNodeWatchTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EvdevInputBackendTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExecutableCheckTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreedesktopNotificationCenterTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InotifyFolderChangeSourceTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxDisplayPowerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrivateSessionBusTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SessionSleepInhibitorTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusItemTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayHostFollowingStatusItemTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11ApplicationSourceTests.cpp
)
