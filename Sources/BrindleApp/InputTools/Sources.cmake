target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/InputPermissionTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputPermissionDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputToolsFeature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputToolSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollReversalPage.cpp
)
