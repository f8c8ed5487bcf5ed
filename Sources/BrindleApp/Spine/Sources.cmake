# What every feature may include: the feature interface and the application's identity.
target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppIdentity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Feature.h
  ${CMAKE_CURRENT_LIST_DIR}/UntitledWindowNamer.cpp
)
