target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SettingsWindowControllerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFileProblemsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StoredSettingsReadBackTests.cpp
)
