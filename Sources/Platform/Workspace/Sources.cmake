target_sources(BrindlePlatformApi PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/LinkOpener.h
  ${CMAKE_CURRENT_LIST_DIR}/RunningApplicationSource.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowActivator.h
)
