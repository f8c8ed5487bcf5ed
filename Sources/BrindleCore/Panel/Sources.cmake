target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelQuotaData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelQuotaWindowKind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelResetSummary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusPanelTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskStatusPresentationFormatter.cpp
)
