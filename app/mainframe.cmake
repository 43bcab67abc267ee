# The main window. Its member functions live in the folder of the subject they belong to,
# each in a file named MainFrame<Subject>.cpp; they are listed and built together here into
# one library that the program and the GUI tests link.
add_library(vrx_mainframe STATIC
  ${CMAKE_SOURCE_DIR}/app/MainFrame.cpp
  ${CMAKE_SOURCE_DIR}/app/MainFrameCommands.cpp
  ${CMAKE_SOURCE_DIR}/app/MainFrameDesktop.cpp
  ${CMAKE_SOURCE_DIR}/app/recordings/MainFrameDownload.cpp
  ${CMAKE_SOURCE_DIR}/app/recordings/RecordingListView.cpp
  ${CMAKE_SOURCE_DIR}/app/recordings/MainFrameRecordingSet.cpp
  ${CMAKE_SOURCE_DIR}/app/exchange/MainFrameWorkFile.cpp
  ${CMAKE_SOURCE_DIR}/app/exchange/MainFrameCsv.cpp
  ${CMAKE_SOURCE_DIR}/app/analysis/PlotPanel.cpp
  ${CMAKE_SOURCE_DIR}/app/analysis/MainFrameWater.cpp
  ${CMAKE_SOURCE_DIR}/app/analysis/WaterViews.cpp
  ${CMAKE_SOURCE_DIR}/app/analysis/WaterDialogs.cpp
  ${CMAKE_SOURCE_DIR}/app/live/DevicePanel.cpp
  ${CMAKE_SOURCE_DIR}/app/print/MainFramePrint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/wxVellButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatusConfirmation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GaugeColours.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToggleLook.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Translations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Manual.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressWindow.cpp)
target_include_directories(vrx_mainframe PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vrx_mainframe PUBLIC
  vrx_wx vrx_device vrx_recordings vrx_exchange vrx_plot vrx_live_controls
  vrx_resources vrx_tips vrx_settings_dialog vrx_print vrx_analysis vrx_water vrx_session PkgConfig::GTK3)

add_executable(vrx ${CMAKE_CURRENT_LIST_DIR}/Application.cpp ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/Termination.cpp)
target_link_libraries(vrx PRIVATE vrx_mainframe)
if(TARGET PkgConfig::X11)
  target_link_libraries(vrx PRIVATE PkgConfig::X11)  # to hear of a lost display before GDK ends the program
endif()
target_compile_definitions(vrx PRIVATE VRX_VERSION="${PROJECT_VERSION}")
install(TARGETS vrx RUNTIME DESTINATION bin)

# The user manual beside the executable, where Help > Manual finds it in the build tree.
file(GLOB VRX_MANUAL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/manual/*)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/manual/index.en.html
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/docs/manual ${CMAKE_CURRENT_BINARY_DIR}/manual
  DEPENDS ${VRX_MANUAL_FILES}
  COMMENT "Copying the user manual beside vrx")
add_custom_target(vrx_manual ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/manual/index.en.html)
add_dependencies(vrx vrx_manual)
