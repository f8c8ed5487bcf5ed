target_sources(BrindleCoreTests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationPickerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RuleModelTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefaultRulesTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardShortcutTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyboardTapFilterTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyMappingEngineTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KeyMappingRuleTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ManualTriggerChoiceTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ModifierTapSequenceTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouseGesturePreferencesTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouseGestureRecognizerTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MouseGestureRuleTests.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShortcutRecorderTests.cpp
)
