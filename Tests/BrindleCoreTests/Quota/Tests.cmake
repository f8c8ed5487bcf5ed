target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRecordsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AccountRateLimitsParserTests.cpp
)
