target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DesktopMotionPreference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelFeature.cpp
)
