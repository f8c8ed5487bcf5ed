target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IslandController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandController.h
  ${CMAKE_CURRENT_LIST_DIR}/IslandFeature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandScreenList.cpp
)
