target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DesktopMotionPreferenceTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelControllerTests.cpp
)
