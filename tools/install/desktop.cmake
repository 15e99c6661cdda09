# Run by cmake --install: writes the desktop menu entry and the script it
# starts, both with the installed paths, and installs them.
set(starter "${CMAKE_INSTALL_PREFIX}/${KELVORS_STARTER_DESTINATION}/kelvors-desktop")
# The shell reads the program's path in single quotes, where only a single
# quote itself needs care.
string(REPLACE "'" "'\\''" quoted "${CMAKE_INSTALL_PREFIX}/${KELVORS_BIN_DESTINATION}/kelvors")
set(program "'${quoted}'")
configure_file("${KELVORS_STARTER_TEMPLATE}" "${KELVORS_STARTER_FILE}" @ONLY)
configure_file("${KELVORS_DESKTOP_TEMPLATE}" "${KELVORS_DESKTOP_FILE}" @ONLY)
file(INSTALL "${KELVORS_STARTER_FILE}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${KELVORS_STARTER_DESTINATION}"
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(INSTALL "${KELVORS_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${KELVORS_MENU_DESTINATION}")
