target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PanelSymbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PanelTheme.cpp
)
