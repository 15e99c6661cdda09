# Battle physics benchmark; meaningful in a Release build without the
# sanitizers: cmake --build <dir> --target bench_arena && <dir>/bench_arena
if(KELVORS_BENCH)
  add_executable(bench_arena bench/arena/ArenaBench.cpp)
  target_link_libraries(bench_arena PRIVATE kelvors_arena benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(bench_arena PRIVATE KELVORS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endif()
