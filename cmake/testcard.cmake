# kelvors-testcard: shows every font, pattern and drawing mode of the
# screens, page by page; needs the SDL host.
if(TARGET kelvors_sdl)
  add_executable(kelvors-testcard programs/testcard/main.cpp)
  target_link_libraries(kelvors-testcard PRIVATE kelvors_game kelvors_platform kelvors_sdl)
  set_target_properties(kelvors-testcard PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELVORS_GAME_DIR}")
endif()

# Every page of the card in the headless host: the card must reach its end
# (exit code 0) before the key script runs out (exit code 3). The snapshots
# stay in test-out/testcard for looking at.
if(TARGET kelvors-testcard AND KELVORS_TESTS)
  set(KELVORS_TESTCARD_OUT "${CMAKE_BINARY_DIR}/test-out/testcard")
  file(MAKE_DIRECTORY "${KELVORS_TESTCARD_OUT}")
  add_test(NAME testcard_all_pages
    COMMAND "${CMAKE_COMMAND}" -E env KELVORS_HOST=headless
      "KELVORS_KEYS=${CMAKE_SOURCE_DIR}/programs/testcard/pages.keys" "KELVORS_DUMP=${KELVORS_TESTCARD_OUT}"
      $<TARGET_FILE:kelvors-testcard>
    WORKING_DIRECTORY "${KELVORS_TESTCARD_OUT}")
endif()
