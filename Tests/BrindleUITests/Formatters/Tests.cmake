target_sources(BrindleUITests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ResetCountdownFormatterTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateTimeFormatterTests.cpp
)
