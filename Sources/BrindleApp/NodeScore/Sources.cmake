target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreEndpoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeExitAddress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreRequester.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreMeasurementRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeVideoPage.h
  ${CMAKE_CURRENT_LIST_DIR}/NodeVideoPageDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StandardNodeVideoProbe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreWindowController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreFeature.cpp
)
# The video page plays through QtWebEngine only when the build asks for it (see the option).
if(BRINDLE_WEBENGINE)
  find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets WebChannel)
  target_sources(BrindleAppLib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/WebEngineNodeVideoPage.cpp)
  target_link_libraries(BrindleAppLib PRIVATE Qt6::WebEngineWidgets Qt6::WebChannel)
else()
  target_sources(BrindleAppLib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/UnavailableNodeVideoPage.cpp)
endif()
