target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/KeyMappingEditorTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ManualTriggerSheetTests.cpp
)
