# brindle_add_benchmark(Name ${CMAKE_CURRENT_LIST_DIR}/NameBenchmark.cpp)
