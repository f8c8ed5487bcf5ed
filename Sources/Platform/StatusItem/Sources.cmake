target_sources(BrindlePlatformApi PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/StatusItem.h
  ${CMAKE_CURRENT_LIST_DIR}/TemplateImage.cpp
)
