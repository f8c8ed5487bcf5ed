target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LogoArtwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeLogoRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenAILogoRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BatteryStatusRenderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayIconRenderer.cpp
)
