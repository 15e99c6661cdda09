# Run by cmake --install: writes the desktop menu entry with the program's
# installed path and installs it.
set(program "${CMAKE_INSTALL_PREFIX}/${KELVORS_BIN_DESTINATION}/kelvors")
configure_file("${KELVORS_DESKTOP_TEMPLATE}" "${KELVORS_DESKTOP_FILE}" @ONLY)
file(INSTALL "${KELVORS_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${KELVORS_MENU_DESTINATION}")
