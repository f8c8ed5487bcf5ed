target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CoreLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Date.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderWalk.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LooseJson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Scheduler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QtScheduler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RawValueTable.h
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsWriteStatus.h
  ${CMAKE_CURRENT_LIST_DIR}/InMemorySettingsStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JsonFileSettingsStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcessRunner.cpp
)
