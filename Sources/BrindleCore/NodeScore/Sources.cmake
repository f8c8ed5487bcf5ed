target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/HttpResponseParser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeMetric.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreJson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreHistory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreHistoryFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreRun.h
  ${CMAKE_CURRENT_LIST_DIR}/NodeVideoProbe.h
  ${CMAKE_CURRENT_LIST_DIR}/NodeVideoScoring.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProxyChoice.cpp
)
