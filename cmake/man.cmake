include(GNUInstallDirs)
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

# The man pages in docs/man must render without a single warning.
add_test(NAME man_pages_render
  COMMAND "${CMAKE_COMMAND}" -DMAN_DIR=${CMAKE_SOURCE_DIR}/docs/man
    -P "${CMAKE_SOURCE_DIR}/tests/install/man_check.cmake")
