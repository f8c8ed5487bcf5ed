# What every feature may include: the feature and settings-page interfaces, the application's log and how the command
# line is read.
target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Feature.h
  ${CMAKE_CURRENT_LIST_DIR}/InputToolsControl.h
  ${CMAKE_CURRENT_LIST_DIR}/LaunchAtLoginSwitch.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsPageSource.h
  ${CMAKE_CURRENT_LIST_DIR}/StartMode.cpp
)
