target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingSnapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingWindowController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OnboardingWindowHost.h
)
