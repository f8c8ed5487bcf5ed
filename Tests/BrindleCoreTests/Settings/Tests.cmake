target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/SettingsContractTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingTests.cpp
)
