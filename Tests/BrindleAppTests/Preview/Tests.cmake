target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PreviewFixturesTests.cpp
)
target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PreviewPictureTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandPictureTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandPreviewProcessTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IslandPreviewRecordingTests.cpp
)
