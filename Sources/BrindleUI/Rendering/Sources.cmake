target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OffscreenRender.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiLog.cpp
)
