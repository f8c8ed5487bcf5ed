target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/PanelSymbols.h
  ${CMAKE_CURRENT_LIST_DIR}/PanelTheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Symbols.cpp
)
