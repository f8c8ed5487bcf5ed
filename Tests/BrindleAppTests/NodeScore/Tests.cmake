target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FakeNodeVideoPage.h
  ${CMAKE_CURRENT_LIST_DIR}/StandardNodeVideoProbeTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreMeasurementRunTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreRequesterTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcessNodeVideoPageTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StreamingStandIn.h
  ${CMAKE_CURRENT_LIST_DIR}/StreamingStandIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeExitAddressTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreWindowTests.cpp
)
target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreRouteTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OwnNetwork.h
  ${CMAKE_CURRENT_LIST_DIR}/OwnNetwork.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProxyStandIn.h
  ${CMAKE_CURRENT_LIST_DIR}/ProxyStandIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SecureFront.h
  ${CMAKE_CURRENT_LIST_DIR}/SecureFront.cpp
)
