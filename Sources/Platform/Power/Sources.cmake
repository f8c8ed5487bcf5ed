target_sources(BrindlePlatformApi PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CombinedIdleInhibitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CombinedIdleInhibitor.h
  ${CMAKE_CURRENT_LIST_DIR}/DisplayPower.h
  ${CMAKE_CURRENT_LIST_DIR}/IdleInhibitor.h
)
