target_sources(BrindlePlatformTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExecutableCheckTests.cpp
)
