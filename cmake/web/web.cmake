# The browser version (emcmake, see tools/web.sh): the game and the browser
# host compiled to WebAssembly into a static site in KELVORS_WEB_DIR. The
# fonts, the picture file and the sample robots are made by the native
# build's generators first; this build takes them from there.
set(KELVORS_NATIVE_BUILD "" CACHE PATH "Native build folder whose generated fonts, kelvors.img and sample robots are taken")
set(KELVORS_WEB_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the static site is put in")
if(NOT KELVORS_NATIVE_BUILD)
  message(FATAL_ERROR "The browser version needs -DKELVORS_NATIVE_BUILD=<a native build folder> (tools/web.sh gives it)")
endif()
set(native_fonts "${KELVORS_NATIVE_BUILD}/generated/FontData.cpp")
set(native_game "${KELVORS_NATIVE_BUILD}/game")
foreach(input "${native_fonts}" "${native_game}/kelvors.img")
  if(NOT EXISTS "${input}")
    message(FATAL_ERROR "${input} is missing: build the native targets kelvors_platform, kelvors_images and kelvors_robots first")
  endif()
endforeach()

# What is packed with the page: the picture file and the sample robots,
# found in the program's /data.
set(web_data "${CMAKE_BINARY_DIR}/web-data")
file(GLOB robot_sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/robots/*.txt")
set(web_data_files "${web_data}/kelvors.img")
add_custom_command(OUTPUT "${web_data}/kelvors.img"
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${native_game}/kelvors.img" "${web_data}/kelvors.img"
  DEPENDS "${native_game}/kelvors.img" VERBATIM)
foreach(source IN LISTS robot_sources)
  get_filename_component(base "${source}" NAME_WE)
  string(TOUPPER "${base}" robot)
  add_custom_command(OUTPUT "${web_data}/robots/${robot}.KEL"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${native_game}/${robot}.KEL" "${web_data}/robots/${robot}.KEL"
    DEPENDS "${native_game}/${robot}.KEL" VERBATIM)
  list(APPEND web_data_files "${web_data}/robots/${robot}.KEL")
endforeach()
add_custom_target(kelvors_web_data DEPENDS ${web_data_files})

# The platform layer without what only the native hosts need (the headless
# host's snapshots, which write PNG through libpng).
file(GLOB platform_sources CONFIGURE_DEPENDS platform/*.cpp)
list(FILTER platform_sources EXCLUDE REGEX "/(Png|Snapshot|HeadlessHost)\\.cpp$")
file(GLOB web_sources CONFIGURE_DEPENDS platform/web/*.cpp)
# The replay viewer needs the match library's threads; the page has no use
# for it yet.
set(web_game_sources ${KELVORS_RULES_SOURCES} ${KELVORS_SCREEN_SOURCES})
list(FILTER web_game_sources EXCLUDE REGEX "/ReplayViewer\\.cpp$")
add_executable(kelvors ${web_game_sources} programs/kelvors/main.cpp ${platform_sources} ${web_sources} "${native_fonts}")
target_include_directories(kelvors PRIVATE "${CMAKE_SOURCE_DIR}")
add_dependencies(kelvors kelvors_web_data)
set(page_js "${CMAKE_SOURCE_DIR}/platform/web/page.js")
set_property(TARGET kelvors APPEND PROPERTY LINK_DEPENDS "${page_js}" ${web_data_files})
target_link_options(kelvors PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=1
  -sEXPORTED_FUNCTIONS=_main,_kelvors_mode,_kelvors_screen_text,_kelvors_render_audio
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,addRunDependency,removeRunDependency
  -lidbfs.js
  "SHELL:--pre-js ${page_js}"
  "SHELL:--preload-file ${web_data}@/data")
set_target_properties(kelvors PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${KELVORS_WEB_DIR}")
add_custom_command(TARGET kelvors POST_BUILD
  COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${CMAKE_SOURCE_DIR}/platform/web/index.html" "${KELVORS_WEB_DIR}/index.html"
  VERBATIM)
