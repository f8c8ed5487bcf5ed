# Tests of this area: target_sources(BrindleCoreTests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FileTests.cpp ...)
