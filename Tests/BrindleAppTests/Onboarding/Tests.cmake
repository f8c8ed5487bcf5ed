target_sources(BrindleAppTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingGuideFeatureTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingViewTests.cpp
)
