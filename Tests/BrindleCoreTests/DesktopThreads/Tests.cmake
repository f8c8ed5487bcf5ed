target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SessionFixtures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexDesktopThreadSnapshotTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexSessionFilesTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexDesktopSessionScannerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexDesktopSessionCacheTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexDesktopThreadTreeTests.cpp
)
