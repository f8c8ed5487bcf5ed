target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GuideControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GuideStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingGuideFeature.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingWindow.cpp
)
