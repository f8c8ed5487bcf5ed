target_sources(BrindleUITests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DisplayEnumerationsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DisplaySettingsTests.cpp
)
