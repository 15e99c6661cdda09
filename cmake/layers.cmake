# The folders' includes point down the layers listed in
# tests/layers/include_layers.cmake (and in docs/layout.md).
add_test(NAME include_layers
  COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P "${CMAKE_SOURCE_DIR}/tests/layers/include_layers.cmake")
