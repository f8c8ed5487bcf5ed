target_sources(BrindleUITests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AlertsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ButtonHelpPresenterTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpPlacementTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppWindowTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextFitTests.cpp
)
