# cmake --install: the programs, the picture file, the sample robots, the man
# pages, the desktop menu entry and its icon, under the prefix:
#
#   <prefix>/bin/kelvors, kelvors-robot, kelvors-arena, kelvors-replay
#     (<prefix>/games in the Debian package: CMAKE_INSTALL_BINDIR=games)
#   <prefix>/share/kelvors/kelvors.img, robots/*.KEL and their sources robots/*.txt
#   <prefix>/share/man/man6/*.6.gz
#   <prefix>/share/applications/kelvors.desktop
#   <prefix>/libexec/kelvors/kelvors-desktop, which the menu entry starts
#   <prefix>/share/icons/hicolor/64x64/apps/kelvors.png
#   <prefix>/share/doc/kelvors/*.md, copyright and changelog.gz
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
set(KELVORS_INSTALLED_TARGETS kelvors_images kelvors_robots kelvors_icon kelvors_man kelvors_changelog)
foreach(program kelvors kelvors-robot kelvors-arena kelvors-replay)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    list(APPEND KELVORS_INSTALLED_TARGETS ${program})
  endif()
endforeach()
add_custom_target(kelvors_installed DEPENDS ${KELVORS_INSTALLED_TARGETS})
install(FILES "${KELVORS_GAME_DIR}/kelvors.img" DESTINATION "${KELVORS_DATA_DESTINATION}")
# The man pages, installed compressed as man reads them. gzip -9n leaves the
# page's name and time out of the header, so the same page always gives the
# same file.
file(GLOB KELVORS_MAN_PAGES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/docs/man/*.6")
set(KELVORS_MAN_DIR "${CMAKE_BINARY_DIR}/man")
set(KELVORS_MAN_FILES)
foreach(page IN LISTS KELVORS_MAN_PAGES)
  get_filename_component(name "${page}" NAME)
  add_custom_command(
    OUTPUT "${KELVORS_MAN_DIR}/${name}.gz"
    COMMAND "${CMAKE_COMMAND}" -E copy "${page}" "${KELVORS_MAN_DIR}/${name}"
    COMMAND gzip -9nf "${KELVORS_MAN_DIR}/${name}"
    DEPENDS "${page}"
    COMMENT "Compressing the man page ${name}"
    VERBATIM)
  list(APPEND KELVORS_MAN_FILES "${KELVORS_MAN_DIR}/${name}.gz")
endforeach()
add_custom_target(kelvors_man ALL DEPENDS ${KELVORS_MAN_FILES})
install(FILES ${KELVORS_MAN_FILES} DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(FILES "${KELVORS_ICON}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps")
# The players' documents; the man pages of docs/man are installed as man
# pages, and their folder is left out rather than installed empty.
file(GLOB KELVORS_DOCS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/docs/*.md")
install(FILES README.md ${KELVORS_DOCS} DESTINATION "${CMAKE_INSTALL_DOCDIR}")
# The terms of everything installed, the game's own and the fonts' it carries
# (DEP-5, read by Debian's tools as by people), and the history, compressed
# as Debian keeps it.
install(FILES data/debian/copyright DESTINATION "${CMAKE_INSTALL_DOCDIR}")
set(KELVORS_CHANGELOG "${CMAKE_BINARY_DIR}/doc/changelog.gz")
add_custom_command(
  OUTPUT "${KELVORS_CHANGELOG}"
  COMMAND "${CMAKE_COMMAND}" -E copy "${CMAKE_SOURCE_DIR}/data/debian/changelog" "${CMAKE_BINARY_DIR}/doc/changelog"
  COMMAND gzip -9nf "${CMAKE_BINARY_DIR}/doc/changelog"
  DEPENDS "${CMAKE_SOURCE_DIR}/data/debian/changelog"
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(kelvors_changelog ALL DEPENDS "${KELVORS_CHANGELOG}")
install(FILES "${KELVORS_CHANGELOG}" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
# The sample robots are the robot files the build makes from data/robots;
# which ones there are is looked at when installing.
install(CODE "set(KELVORS_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
set(KELVORS_GAME_DIR \"${KELVORS_GAME_DIR}\")
set(KELVORS_ROBOTS_DESTINATION \"${KELVORS_DATA_DESTINATION}/robots\")")
install(SCRIPT tools/install/robots.cmake)
# The menu entry starts the game in the player's own folder (KELVORS_DESKTOP)
# through a small script of its own, which names the program by its
# installed path, so it starts also where that folder is not on the PATH (a
# prefix of ~/.local, say).
install(CODE "set(KELVORS_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/data/kelvors.desktop.in\")
set(KELVORS_STARTER_TEMPLATE \"${CMAKE_SOURCE_DIR}/data/kelvors-desktop.in\")
set(KELVORS_DESKTOP_FILE \"${CMAKE_BINARY_DIR}/kelvors.desktop\")
set(KELVORS_STARTER_FILE \"${CMAKE_BINARY_DIR}/kelvors-desktop\")
set(KELVORS_BIN_DESTINATION \"${CMAKE_INSTALL_BINDIR}\")
set(KELVORS_STARTER_DESTINATION \"${CMAKE_INSTALL_LIBEXECDIR}/kelvors\")
set(KELVORS_MENU_DESTINATION \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(SCRIPT tools/install/desktop.cmake)
