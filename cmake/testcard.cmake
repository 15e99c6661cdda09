# kelvors-testcard: shows every font, pattern and drawing mode of the
# screens, page by page; needs the SDL host.
if(TARGET kelvors_sdl)
  add_executable(kelvors-testcard tools/testcard/main.cpp)
  target_link_libraries(kelvors-testcard PRIVATE kelvors_game kelvors_platform kelvors_sdl)
  set_target_properties(kelvors-testcard PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELVORS_GAME_DIR}")
endif()
