# A scripted stand-in for the Codex tool's app-server, started by the client's tests as a real child.
add_executable(FakeCodexAppServer ${CMAKE_CURRENT_LIST_DIR}/FakeCodexAppServer.cpp)
target_link_libraries(FakeCodexAppServer PRIVATE brindle_policy Qt6::Core)
add_dependencies(BrindleAppTests FakeCodexAppServer)
target_compile_definitions(BrindleAppTests PRIVATE
  BRINDLE_FAKE_CODEX_APP_SERVER="$<TARGET_FILE:FakeCodexAppServer>")

target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CodexRateLimitControllerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexRateLimitFailureTests.cpp
)
