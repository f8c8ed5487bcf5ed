target_sources(BrindleCore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppLanguage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Graphemes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LanguagePick.h
  ${CMAKE_CURRENT_LIST_DIR}/Symbol.h
  ${CMAKE_CURRENT_LIST_DIR}/TextLines.cpp
)
