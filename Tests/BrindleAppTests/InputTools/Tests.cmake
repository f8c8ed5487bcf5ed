target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/InputToolsFeatureTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputToolsKernelTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingInputTools.h
)
