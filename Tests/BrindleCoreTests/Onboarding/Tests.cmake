target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingTextsTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingWindowControllerTests.cpp
)
