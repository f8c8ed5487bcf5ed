target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TaskFolderFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskRecordsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskFolderReaderTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskStatusDecisionTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskArchiveTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskCompletionTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TmuxSessionProbeTests.cpp
)
