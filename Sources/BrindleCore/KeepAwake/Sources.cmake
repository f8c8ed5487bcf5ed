# Sources of this area: target_sources(BrindleCore PRIVATE ${CMAKE_CURRENT_LIST_DIR}/File.cpp ...)
# ManualSleepState.h is header-only.
