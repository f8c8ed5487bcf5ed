target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BatteryStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusIdentityMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PanelDisplayMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefaultsReading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DisplaySettings.cpp
)
