# Benchmarks of the robot language and the headless battles. Built with the
# rest, run by hand (see the README):
#   build/release/bench_language
if(KELVORS_BENCH)
  add_executable(bench_language bench/LanguageBench.cpp)
  target_link_libraries(bench_language PRIVATE kelvors_arena benchmark::benchmark)
endif()
