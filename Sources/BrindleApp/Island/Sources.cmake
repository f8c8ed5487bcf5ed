target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NotchPanelController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NotchPanelController.h
)
