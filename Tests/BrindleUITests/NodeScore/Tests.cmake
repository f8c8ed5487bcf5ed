target_sources(BrindleUITests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreViewTests.cpp
)
