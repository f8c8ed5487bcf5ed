target_sources(BrindleUITests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DesktopThreadSectionTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResetForecastSectionTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SessionSectionTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelModelTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelViewTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SurfaceActionsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskSectionTests.cpp
)
