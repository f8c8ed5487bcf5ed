# What every feature may include: the feature interface, the application's identity and its log.
target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppIdentity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Feature.h
  ${CMAKE_CURRENT_LIST_DIR}/UntitledWindowNamer.cpp
)
