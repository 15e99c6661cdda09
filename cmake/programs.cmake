# The programs, each a main in programs/ over the libraries, put into the
# game folder beside kelvors.img and the sample robots:
#   kelvors           the game (the window host, or the headless one)
#   kelvors-robot     robot files from plain text and back, and the checker
#   kelvors-arena     battles and leagues without a screen
#   kelvors-replay    recorded battles fought again under the player's control
#   kelvors-robotgen  random robot sources, for soaking the arena
#   kelvors-hill      the ladder server
function(kelvors_program name main)
  add_executable(${name} ${main})
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELVORS_GAME_DIR}")
endfunction()

if(TARGET kelvors_sdl)
  kelvors_program(kelvors programs/kelvors/main.cpp kelvors_game kelvors_sdl)
  add_dependencies(kelvors kelvors_images)
  kelvors_program(kelvors-replay programs/replay/main.cpp kelvors_game kelvors_sdl)
endif()
kelvors_program(kelvors-robot programs/robot/main.cpp kelvors_rules kelvors_hill_client)
kelvors_program(kelvors-arena programs/arena/main.cpp kelvors_match)
kelvors_program(kelvors-robotgen programs/robotgen/main.cpp kelvors_match)
kelvors_program(kelvors-hill programs/hill/main.cpp kelvors_hill)
# The arena is started by scripts and leagues for a few battles at a time:
# loading the shared C++ library cost it more instructions than twenty
# battles, so it carries its own copy. The game and the package's
# dependencies stay as they are; the sanitizer builds keep the shared one,
# whose allocator the sanitizers replace.
if(NOT KELVORS_SANITIZE AND NOT KELVORS_FUZZ)
  target_link_options(kelvors-arena PRIVATE -static-libstdc++ -static-libgcc)
endif()
