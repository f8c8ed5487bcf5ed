target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppDelegateTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopColorSchemeTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellFakes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellFakes.h
  ${CMAKE_CURRENT_LIST_DIR}/StartModeTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayApplicationProcessTests.cpp
)
# The process test starts the real application.
add_dependencies(BrindleAppTests BrindleApp)
target_compile_definitions(BrindleAppTests PRIVATE BRINDLE_APP_EXECUTABLE="$<TARGET_FILE:BrindleApp>")
