# kelvors: the game itself, put into the game folder next to kelvors.img.
if(TARGET kelvors_sdl)
  add_executable(kelvors app/main.cpp)
  target_link_libraries(kelvors PRIVATE kelvors_game kelvors_platform kelvors_sdl)
  set_target_properties(kelvors PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELVORS_GAME_DIR}")
  add_dependencies(kelvors kelvors_images)
endif()

# The whole program run by tests/game as a child process, and the tools that
# check the robot files it saves: that test program must find them built.
function(kelvors_game_before_its_tests)
  if(TARGET test_game AND TARGET kelvors)
    add_dependencies(test_game kelvors kelvors-robot kelvors-arena)
  endif()
endfunction()
cmake_language(DEFER CALL kelvors_game_before_its_tests)
