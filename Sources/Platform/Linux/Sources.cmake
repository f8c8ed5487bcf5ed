target_sources(BrindlePlatformLinux PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DesktopColorScheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopFileIds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopSystemActionRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DetachedCommandLauncher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EvdevInputBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExecutableCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FreedesktopNotificationCenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinuxDisplayPower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogindIdleInhibitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayHostFollowingStatusItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayStatusItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowStatusItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11ApplicationSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11Connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11RunningApplications.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11WindowActivator.cpp
)
