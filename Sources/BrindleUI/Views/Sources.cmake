target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SegmentedControl.cpp
)
