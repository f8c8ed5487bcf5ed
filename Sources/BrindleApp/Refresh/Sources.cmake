# Sources of this area: target_sources(BrindleAppLib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/File.cpp ...)
