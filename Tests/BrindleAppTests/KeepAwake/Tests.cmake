target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DisplaySleepControllerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeActionsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeControllerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeEndToEndTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeScene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeepAwakeScene.h
  # The daemon's own lease service, over a file in place of the real sleep override.
  ${CMAKE_SOURCE_DIR}/Tests/BrindleSleepHelperTests/FileSleepOverride.cpp
  ${CMAKE_SOURCE_DIR}/Tests/BrindleSleepHelperTests/FakeLogindManager.cpp
)
target_link_libraries(BrindleAppTests PRIVATE BrindleSleepHelperLib)
target_include_directories(BrindleAppTests PRIVATE ${CMAKE_SOURCE_DIR}/Tests/BrindleSleepHelperTests)
