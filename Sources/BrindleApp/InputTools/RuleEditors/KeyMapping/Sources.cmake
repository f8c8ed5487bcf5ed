target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KeyMappingEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ManualTriggerSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowKeyEvents.cpp
)
