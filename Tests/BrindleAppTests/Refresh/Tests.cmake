# Tests of this area: target_sources(BrindleAppTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FileTests.cpp ...)
