# CodexCLIProcess.h is header-only.
target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CodexCLIProcessParser.cpp
)
