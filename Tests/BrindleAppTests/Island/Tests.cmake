target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IslandAccessibilityTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandCardActionsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandControllerTests.cpp
)
