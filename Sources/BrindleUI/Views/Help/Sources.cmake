target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ButtonHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ButtonHelpPresenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HelpPlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ResetTimeHelp.cpp
)
