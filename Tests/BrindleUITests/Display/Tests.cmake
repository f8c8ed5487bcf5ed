# Tests of this area: target_sources(BrindleUITests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/FileTests.cpp ...)
