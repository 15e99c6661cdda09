# cmake --install: the programs, the picture file, the sample robots, the man
# pages, the desktop menu entry and its icon, under the prefix:
#
#   <prefix>/bin/kelvors, kelvors-robot, kelvors-arena, kelvors-replay
#   <prefix>/share/kelvors/kelvors.img and robots/*.KEL
#   <prefix>/share/man/man6/*.6
#   <prefix>/share/applications/kelvors.desktop
#   <prefix>/share/icons/hicolor/64x64/apps/kelvors.png
#   <prefix>/share/doc/kelvors/*.md
include(GNUInstallDirs)

set(KELVORS_DATA_DESTINATION "${CMAKE_INSTALL_DATADIR}/kelvors")
# The game finds its data folder from where its program lies, so the
# installation works under any prefix given at install time.
file(RELATIVE_PATH KELVORS_DATA_FROM_BIN "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/kelvors")
set_property(SOURCE "${CMAKE_SOURCE_DIR}/platform/InstallFolders.cpp" APPEND PROPERTY
  COMPILE_DEFINITIONS "KELVORS_DATA_FROM_BIN=\"${KELVORS_DATA_FROM_BIN}\"")

# The icon, drawn at every build from the game's own pictures.
add_executable(kelvors-icon tools/icon/main.cpp)
target_link_libraries(kelvors-icon PRIVATE kelvors_game kelvors_platform)
set(KELVORS_ICON "${CMAKE_BINARY_DIR}/kelvors.png")
add_custom_command(
  OUTPUT "${KELVORS_ICON}"
  COMMAND kelvors-icon "${KELVORS_GAME_DIR}" "${KELVORS_ICON}"
  DEPENDS kelvors-icon kelvors_images "${KELVORS_GAME_DIR}/kelvors.img"
  COMMENT "Drawing the icon kelvors.png"
  VERBATIM)
add_custom_target(kelvors_icon ALL DEPENDS "${KELVORS_ICON}")

# kelvors_installed builds everything the install step takes and nothing
# more (the package build, tools/deb.sh, leaves the tests and benchmarks out).
set(KELVORS_INSTALLED_TARGETS kelvors_images kelvors_robots kelvors_icon)
foreach(program kelvors kelvors-robot kelvors-arena kelvors-replay)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    list(APPEND KELVORS_INSTALLED_TARGETS ${program})
  endif()
endforeach()
add_custom_target(kelvors_installed DEPENDS ${KELVORS_INSTALLED_TARGETS})
install(FILES "${KELVORS_GAME_DIR}/kelvors.img" DESTINATION "${KELVORS_DATA_DESTINATION}")
install(FILES docs/man/kelvors.6 docs/man/kelvors-robot.6 docs/man/kelvors-arena.6 docs/man/kelvors-replay.6
  DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${KELVORS_ICON}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps")
install(FILES README.md DESTINATION "${CMAKE_INSTALL_DOCDIR}")
install(DIRECTORY docs/ DESTINATION "${CMAKE_INSTALL_DOCDIR}" FILES_MATCHING PATTERN "*.md")
# The sample robots are the robot files the build makes from data/robots;
# which ones there are is looked at when installing.
install(CODE "set(KELVORS_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
set(KELVORS_GAME_DIR \"${KELVORS_GAME_DIR}\")
set(KELVORS_ROBOTS_DESTINATION \"${KELVORS_DATA_DESTINATION}/robots\")")
install(SCRIPT tools/install/robots.cmake)
# The menu entry names the program by its installed path, so it starts also
# where that folder is not on the PATH (a prefix of ~/.local, say).
install(CODE "set(KELVORS_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/data/kelvors.desktop.in\")
set(KELVORS_DESKTOP_FILE \"${CMAKE_BINARY_DIR}/kelvors.desktop\")
set(KELVORS_BIN_DESTINATION \"${CMAKE_INSTALL_BINDIR}\")
set(KELVORS_MENU_DESTINATION \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(SCRIPT tools/install/desktop.cmake)
