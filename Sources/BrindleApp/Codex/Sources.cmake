target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CodexAppServerFeature.h
  ${CMAKE_CURRENT_LIST_DIR}/CodexRateLimitController.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexRateLimitFailure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodexRateLimitSource.h
)
