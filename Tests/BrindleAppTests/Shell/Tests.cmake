target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppDelegateTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopColorSchemeTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InstanceGuardTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellFakes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellFakes.h
  ${CMAKE_CURRENT_LIST_DIR}/StartModeTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayApplicationProcessTests.cpp
)
# The process test starts the real application.
add_dependencies(BrindleAppTests BrindleApp)
target_compile_definitions(BrindleAppTests PRIVATE BRINDLE_APP_EXECUTABLE="$<TARGET_FILE:BrindleApp>")

# The colour scheme followed from a clean process, started by its test as a real child.
add_executable(ColorSchemeWatcher ${CMAKE_CURRENT_LIST_DIR}/ColorSchemeWatcher.cpp)
target_link_libraries(ColorSchemeWatcher PRIVATE brindle_policy BrindlePlatformLinux Qt6::DBus)
add_dependencies(BrindleAppTests ColorSchemeWatcher)
target_compile_definitions(BrindleAppTests PRIVATE BRINDLE_COLOR_SCHEME_WATCHER="$<TARGET_FILE:ColorSchemeWatcher>")
