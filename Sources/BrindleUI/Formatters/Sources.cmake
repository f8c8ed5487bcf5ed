target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ZonedDateText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResetCountdownFormatter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UpdateTimeFormatter.cpp
)
