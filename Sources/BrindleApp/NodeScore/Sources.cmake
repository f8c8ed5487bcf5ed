target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreEndpoints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeExitAddress.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreRequestThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreRequester.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreExchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreRoute.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreMeasurementRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreWindowController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NodeScoreFeature.cpp
)

# The video probe over its page, a library of its own: the QtWebEngine page and its program are
# then built and tested against it without building the application a second time.
add_library(BrindleVideoProbe STATIC
  ${CMAKE_CURRENT_LIST_DIR}/NodeVideoPage.h
  ${CMAKE_CURRENT_LIST_DIR}/NodeVideoPageDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StandardNodeVideoProbe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProcessNodeVideoPage.h
  ${CMAKE_CURRENT_LIST_DIR}/ProcessNodeVideoPage.cpp
)
target_link_libraries(BrindleVideoProbe PUBLIC brindle_policy BrindleCore Qt6::Core)
target_include_directories(BrindleVideoProbe PUBLIC ${PROJECT_SOURCE_DIR}/Sources)
target_link_libraries(BrindleAppLib PUBLIC BrindleVideoProbe)
target_sources(BrindleAppLib PRIVATE ${CMAKE_CURRENT_LIST_DIR}/NodeVideoPageFactory.cpp)

# The page that really plays lives in a program of its own, which the app starts for the video
# step: the tray app never maps QtWebEngine. Built wherever QtWebEngine is installed; without it
# the video item says why it is not scored.
if(BRINDLE_VIDEO_PROBE)
  find_package(Qt6 QUIET COMPONENTS WebEngineWidgets WebChannel)
endif()
if(TARGET Qt6::WebEngineWidgets AND TARGET Qt6::WebChannel)
  add_library(BrindleWebEngineVideoPage STATIC
    ${CMAKE_CURRENT_LIST_DIR}/WebEngineNodeVideoPage.h
    ${CMAKE_CURRENT_LIST_DIR}/WebEngineNodeVideoPage.cpp
  )
  target_link_libraries(BrindleWebEngineVideoPage PUBLIC BrindleVideoProbe PRIVATE Qt6::WebEngineWidgets
                                                                                   Qt6::WebChannel)
  add_executable(BrindleVideoProbeHelper ${PROJECT_SOURCE_DIR}/Sources/BrindleVideoProbe/main.cpp)
  target_link_libraries(BrindleVideoProbeHelper PRIVATE BrindleWebEngineVideoPage Qt6::Widgets Qt6::Network)
  # Next to the app in the build folder, and beside the other helper programs once installed: the
  # app looks in both places.
  set_target_properties(BrindleVideoProbeHelper PROPERTIES RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:BrindleApp>)
  add_dependencies(BrindleApp BrindleVideoProbeHelper)
  install(TARGETS BrindleVideoProbeHelper RUNTIME DESTINATION lib/brindle)
elseif(BRINDLE_VIDEO_PROBE)
  message(STATUS "QtWebEngine not found: the node score's video item will not be scored (install qt6-webengine-dev)")
endif()
