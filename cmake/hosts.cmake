# A run of the window host without a display: SDL's offscreen driver, a key
# script, and the exit code and snapshots the script's end must leave.
if(TARGET kelvors_sdl AND KELVORS_TESTS)
  add_executable(kelvors-sdl-host-check platform/sdl/check/SdlHostCheck.cpp)
  target_link_libraries(kelvors-sdl-host-check PRIVATE kelvors_sdl)
  set(check_dir "${CMAKE_BINARY_DIR}/test-out/sdl-host")
  file(MAKE_DIRECTORY "${check_dir}")
  # The wait after x leaves room for keys pressed on the window itself; the
  # one after F1 for the switch to graphics and the first sound on a busy
  # machine, so that the snapshot is of the red screen.
  file(WRITE "${check_dir}/check.keys" "x\nwait 500\nF1\nwait 1500\nsnap red\nEsc\n")
  add_test(NAME SdlHost.OffscreenScriptRun
    COMMAND sh -c "rm -f red.png red.txt red.attr end.png; $<TARGET_FILE:kelvors-sdl-host-check>; code=$?; \
test $code -eq 3 && test -s red.png && test -s end.png && test ! -e red.txt || { echo \"exit $code\"; exit 1; }"
    WORKING_DIRECTORY "${check_dir}")
  # SDL's dynamically loaded drivers keep allocations to the end of the
  # process, which the leak checker would report as ours.
  set_tests_properties(SdlHost.OffscreenScriptRun PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;KELVORS_HOST=sdl;KELVORS_KEYS=check.keys;KELVORS_DUMP=.;ASAN_OPTIONS=detect_leaks=0")
endif()

# The window's audio measured by hand (see docs/sound.md): late changes and
# latency of the fire sweep played through SDL.
if(TARGET kelvors_sdl)
  add_executable(kelvors-sdl-audio-check platform/sdl/check/SdlAudioCheck.cpp)
  target_link_libraries(kelvors-sdl-audio-check PRIVATE kelvors_sdl)
endif()
