target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreEndpoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeExitAddress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreRequester.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreMeasurementRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreWindowController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreFeature.cpp
)

# The video probe over its page, a library of its own: the QtWebEngine page is then built and
# tested against it without building the application a second time.
add_library(BrindleVideoProbe STATIC
  ${CMAKE_CURRENT_LIST_DIR}/NodeVideoPage.h
  ${CMAKE_CURRENT_LIST_DIR}/NodeVideoPageDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StandardNodeVideoProbe.cpp
)
target_link_libraries(BrindleVideoProbe PUBLIC brindle_policy BrindleCore Qt6::Core)
target_include_directories(BrindleVideoProbe PUBLIC ${PROJECT_SOURCE_DIR}/Sources)
target_link_libraries(BrindleAppLib PUBLIC BrindleVideoProbe)

# The page that really plays: in the app only when the build asks for it (see the option), and
# in every test build where QtWebEngine is installed, so that it is always tested.
if(BRINDLE_WEBENGINE)
  find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets WebChannel)
elseif(BUILD_TESTING)
  find_package(Qt6 QUIET COMPONENTS WebEngineWidgets WebChannel)
endif()
if(TARGET Qt6::WebEngineWidgets AND TARGET Qt6::WebChannel)
  add_library(BrindleWebEngineVideoPage STATIC
    ${CMAKE_CURRENT_LIST_DIR}/WebEngineNodeVideoPage.h
    ${CMAKE_CURRENT_LIST_DIR}/WebEngineNodeVideoPage.cpp
  )
  target_link_libraries(BrindleWebEngineVideoPage PUBLIC BrindleVideoProbe PRIVATE Qt6::WebEngineWidgets
                                                                                   Qt6::WebChannel)
endif()
if(BRINDLE_WEBENGINE)
  target_sources(BrindleAppLib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/WebEngineNodeVideoPageFactory.cpp)
  target_link_libraries(BrindleAppLib PRIVATE BrindleWebEngineVideoPage)
else()
  target_sources(BrindleAppLib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/UnavailableNodeVideoPage.cpp)
endif()
