target_sources(BrindlePlatformApi PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DescriptorInputDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EvdevKeyTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrontmostApplicationSource.h
  ${CMAKE_CURRENT_LIST_DIR}/InputBackend.h
  ${CMAKE_CURRENT_LIST_DIR}/InputDevice.h
  ${CMAKE_CURRENT_LIST_DIR}/InputEmission.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputPipeline.h
  ${CMAKE_CURRENT_LIST_DIR}/InputRouter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputRouterWatchdog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardPipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PointerPipeline.cpp
)
