target_sources(BrindleUITests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/BatteryStatusRendererTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayIconRendererTests.cpp
)
