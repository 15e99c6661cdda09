# The man pages in docs/man must render without a single warning.
add_test(NAME man_pages_render
  COMMAND "${CMAKE_COMMAND}" -DMAN_DIR=${CMAKE_SOURCE_DIR}/docs/man
    -P "${CMAKE_SOURCE_DIR}/tests/install/man_check.cmake")
