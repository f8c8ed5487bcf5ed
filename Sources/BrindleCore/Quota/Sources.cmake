target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QuotaProvider.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaSnapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlanInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexSnapshotAssembler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AccountRateLimitsParser.cpp
)
