# What every feature may include: the feature interface.
target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Feature.h
  ${CMAKE_CURRENT_LIST_DIR}/UntitledWindowNamer.cpp
)
