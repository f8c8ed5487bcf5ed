target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TaskTrackingTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskExecutionStatus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskDispatchMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskStatusSnapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StrictLocalDate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskFileAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskFolderReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskStatusSnapshotMerger.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TmuxSessionProbe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskArchive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskNotificationState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskCompletionDetector.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskStatusStore.cpp
)
