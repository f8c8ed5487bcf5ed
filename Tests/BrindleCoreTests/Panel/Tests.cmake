target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelQuotaDataTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskStatusPresentationFormatterTests.cpp
)
