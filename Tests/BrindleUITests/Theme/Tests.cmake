target_sources(BrindleUITests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SymbolsTests.cpp
)
