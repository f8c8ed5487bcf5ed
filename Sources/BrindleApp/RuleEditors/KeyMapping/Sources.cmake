target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CodexInvocationSettingsPanelController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowKeyEvents.cpp
)
