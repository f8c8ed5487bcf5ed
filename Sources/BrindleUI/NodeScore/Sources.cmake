target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreListRow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreHistoryList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreRankingTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreDetailsSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreView.cpp
)
