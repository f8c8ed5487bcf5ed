# Sources of this area: target_sources(BrindleCore PRIVATE ${CMAKE_CURRENT_LIST_DIR}/File.cpp ...)
# CodexCLIProcess.h is header-only.
