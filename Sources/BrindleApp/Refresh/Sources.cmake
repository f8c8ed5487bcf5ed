target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRefreshRoad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRefreshTexts.cpp
)
