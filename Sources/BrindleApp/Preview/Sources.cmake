target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IslandPreview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreviewFixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScorePreview.cpp
)
