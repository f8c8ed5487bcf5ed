target_sources(BrindlePlatformTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EvdevKeyTableTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputRouterKernelTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputRouterTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardPipelineTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointerPipelineTests.cpp
)
