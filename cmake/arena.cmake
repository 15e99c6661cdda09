# kelvors-arena: battles without a screen, installed beside the game. The
# battle code behind it is a small library shared with its tests and the
# benchmarks.
add_library(kelvors_arena STATIC tools/arena/ArenaRun.cpp tools/arena/Progress.cpp tools/arena/League.cpp
  tools/arena/Ratings.cpp tools/arena/LeagueReport.cpp)
target_link_libraries(kelvors_arena PUBLIC kelvors_game kelvors_platform Threads::Threads)

add_executable(kelvors-arena tools/arena/main.cpp)
target_link_libraries(kelvors-arena PRIVATE kelvors_arena)
set_target_properties(kelvors-arena PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELVORS_GAME_DIR}")

file(GLOB KELVORS_ARENA_TESTS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/arena/tests/*.cpp")
if(KELVORS_ARENA_TESTS)
  add_executable(test_arena_tool ${KELVORS_ARENA_TESTS})
  target_link_libraries(test_arena_tool PRIVATE kelvors_arena GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_arena_tool PRIVATE
    KELVORS_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KELVORS_TEST_OUT="${CMAKE_BINARY_DIR}/test-out")
  file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/test-out/arena")
  gtest_discover_tests(test_arena_tool WORKING_DIRECTORY "${CMAKE_BINARY_DIR}/test-out/arena" DISCOVERY_TIMEOUT 60)
endif()

set(KELVORS_ARENA_TOOL_OUT "${CMAKE_BINARY_DIR}/test-out/arena-tool")
add_test(NAME arena_tool_runs
  COMMAND "${CMAKE_COMMAND}" -DTOOL=$<TARGET_FILE:kelvors-arena> -DWORK_DIR=${KELVORS_ARENA_TOOL_OUT}
    -P "${CMAKE_SOURCE_DIR}/tools/arena/arena_check.cmake")
