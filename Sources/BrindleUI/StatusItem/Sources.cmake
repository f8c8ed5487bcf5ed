# Sources of this area: target_sources(BrindleUI PRIVATE ${CMAKE_CURRENT_LIST_DIR}/File.cpp ...)
