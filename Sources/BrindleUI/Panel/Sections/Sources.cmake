target_sources(BrindleUI PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MotionPreference.h
  ${CMAKE_CURRENT_LIST_DIR}/PanelSectionWidget.h
  ${CMAKE_CURRENT_LIST_DIR}/PulseClock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SectionHeader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SectionIconButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SectionSymbols.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskSection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TaskStatusRow.cpp
)
