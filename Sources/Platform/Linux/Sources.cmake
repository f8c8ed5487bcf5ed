target_sources(BrindlePlatform PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ExecutableCheck.cpp
)
