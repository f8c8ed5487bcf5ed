target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CodexDesktopThreadSnapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThreadIDOrder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopSessionFileReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexSessionFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexSessionActivityCursor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexDesktopSessionScanner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexDesktopThreadNode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexDesktopThreadGroup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexDesktopThreadTree.cpp
)
