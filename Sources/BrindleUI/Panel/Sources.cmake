target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PanelToolbar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRowTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRowView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelSections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SectionsScroller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SurfaceActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolbarButton.cpp
)
include(${CMAKE_CURRENT_LIST_DIR}/Sections/Sources.cmake)
