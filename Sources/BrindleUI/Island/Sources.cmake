target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IslandTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CollapsedEar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DailyPanelContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandPainting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandCardHeight.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandDisplayChoice.h
  ${CMAKE_CURRENT_LIST_DIR}/IslandDisplaySelection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandShape.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarkInkFill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MotionCurve.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandPresentation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandTaskRows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandTaskRowsView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandInk.h
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRingGeometry.cpp
)
# The brand mark of the island's ears and card header.
qt_add_resources(BrindleUI brindle_island_images PREFIX /brindle BASE ${PROJECT_SOURCE_DIR}/Resources/images
                 FILES ${PROJECT_SOURCE_DIR}/Resources/images/varnel-mark.png)
