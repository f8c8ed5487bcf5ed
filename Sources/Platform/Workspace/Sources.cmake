target_sources(BrindlePlatformApi PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/WindowActivator.h
)
