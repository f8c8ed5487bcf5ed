target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CodexToolLocation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellQuoting.cpp
)
