target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppIdentityTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderWalkTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WatchedFolderWalkTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LooseJsonTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsStoreTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SchedulerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EnvironmentTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DisplaySessionTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcessRunnerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RawValueTableTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialQueueTests.cpp
)
