target_sources(BrindleUITests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IslandDisplaySelectionTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandModelTablesTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandMotionTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandPureTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandShapeTests.cpp
)
