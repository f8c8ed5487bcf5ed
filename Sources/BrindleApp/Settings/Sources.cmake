target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Pages/BuiltSettingsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pages/PageMadeOnShow.h
  ${CMAKE_CURRENT_LIST_DIR}/Pages/SettingsPageWidgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFileAlerts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsWindowController.cpp
)
target_sources(BrindleAppLib PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AboutSettingsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppearanceSettingsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GeneralSettingsPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFeature.cpp
)
# The application's icon in the settings sidebar and on the guide's welcome page.
qt_add_resources(BrindleAppLib brindle_settings_images PREFIX /brindle BASE ${PROJECT_SOURCE_DIR}/Resources/images
                 FILES ${PROJECT_SOURCE_DIR}/Resources/images/varnel-icon.png)
