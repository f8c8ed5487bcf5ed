target_sources(BrindleFakes PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FakeInputBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FakeInputKernel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecordingNotificationCenter.h
  ${CMAKE_CURRENT_LIST_DIR}/RecordingPrivilegedRunner.h
  ${CMAKE_CURRENT_LIST_DIR}/RecordingSystemActionRunner.h
  ${CMAKE_CURRENT_LIST_DIR}/RecordingWindowActivator.h
)
