target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreModelTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeVideoScoringTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreTextsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpResponseParserTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProxyChoiceTests.cpp
)
