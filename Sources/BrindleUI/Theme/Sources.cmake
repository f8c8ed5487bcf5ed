target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PanelTheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Symbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Theme.cpp
)
