find_package(ZLIB REQUIRED)
target_link_libraries(BrindleAppTests PRIVATE ZLIB::ZLIB)
target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LoopbackHttpServer.h
  ${CMAKE_CURRENT_LIST_DIR}/LoopbackHttpServer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GzipForTests.h
  ${CMAKE_CURRENT_LIST_DIR}/GzipForTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BoundedBodyReaderTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexResetMonitorControllerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResetCalendarAnnouncerTests.cpp
)
