brindle_add_benchmark(DesktopThreadsBenchmark ${CMAKE_CURRENT_LIST_DIR}/DesktopThreadsBenchmark.cpp)
# The watched scans use the real folder watches.
target_link_libraries(DesktopThreadsBenchmark PRIVATE BrindlePlatformLinux)
