target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QuotaParserTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaStoreTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaResetDetectorTests.cpp
)
