target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ClaudeQuotaResetStateStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexQuotaResetStateStore.h
  ${CMAKE_CURRENT_LIST_DIR}/CodexSessionLogSource.h
  ${CMAKE_CURRENT_LIST_DIR}/PanelModelQuotaWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRefreshFeature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRefreshModelWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRefresher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaRefreshTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaResetNotifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuotaResetStateStore.h
  ${CMAKE_CURRENT_LIST_DIR}/QuotaSettingsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SessionLogQuotaSource.h
)
