# Benchmarks of the robot language and the headless battles. Built with the
# rest, run by hand (see docs/performance.md):
#   build/release/bench_language
if(KELVORS_BENCH)
  add_executable(bench_language bench/LanguageBench.cpp)
  target_link_libraries(bench_language PRIVATE kelvors_arena benchmark::benchmark)
  # The pace benchmark reads the game's kelvors.img.
  target_compile_definitions(bench_language PRIVATE KELVORS_GAME_DIR="${KELVORS_GAME_DIR}")
  add_dependencies(bench_language kelvors_images)
endif()
