target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QuotaResetEndToEndTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaResetNotifierTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRefresherTests.cpp
)
