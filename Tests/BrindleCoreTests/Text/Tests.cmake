target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppLanguageTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppTextTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GraphemesTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextLinesTests.cpp
)
