target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IslandDisplayOption.h
  ${CMAKE_CURRENT_LIST_DIR}/Setting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingCodecs.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsTexts.cpp
)
