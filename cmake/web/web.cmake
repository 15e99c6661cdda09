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
foreach(input "${native_fonts}" "${native_game}/kelvors.img" "${native_game}/kelvors-arena")
  if(NOT EXISTS "${input}")
    message(FATAL_ERROR "${input} is missing: build the native targets kelvors_platform, kelvors_images, kelvors_robots and kelvors-arena first")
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
# The game's page has no replay viewer (the workshop has).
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

# The workshop page's module: the rules, the match library's battles,
# timeline and ratings (not its threads: the page runs battles in a Web
# Worker instead) and the replay viewer's screens, called from JavaScript
# one function at a time. One build serves the page and its worker.
set(workshop_match_sources ${KELVORS_MATCH_SOURCES})
list(FILTER workshop_match_sources INCLUDE REGEX "/(BattleRun|Json|Ratings|StateJson|Timeline)\\.cpp$")
add_executable(kelvors-workshop ${KELVORS_RULES_SOURCES} ${workshop_match_sources} ui/ReplayViewer.cpp
  programs/workshop/main.cpp ${platform_sources} "${native_fonts}")
target_include_directories(kelvors-workshop PRIVATE "${CMAKE_SOURCE_DIR}")
add_dependencies(kelvors-workshop kelvors_web_data)
set_property(TARGET kelvors-workshop APPEND PROPERTY LINK_DEPENDS ${web_data_files} "${CMAKE_SOURCE_DIR}/platform/web/workshop-pre.js")
target_link_options(kelvors-workshop PRIVATE
  --no-entry -sMODULARIZE=1 -sEXPORT_NAME=KelvorsWorkshop
  -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,worker -sFILESYSTEM=1
  -sEXPORTED_FUNCTIONS=_malloc,_free,_kw_check,_kw_build,_kw_reply_size,_kw_source_of,_kw_clear_robots,_kw_add_robot,_kw_battle_seed,_kw_battle,_kw_ratings,_kw_view_open,_kw_view_key,_kw_view_advance,_kw_view_seek_line,_kw_view_seek_turn,_kw_view_state,_kw_view_where,_kw_view_pixels,_kw_view_close
  -sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString,stringToUTF8,lengthBytesUTF8
  -lidbfs.js
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/platform/web/workshop-pre.js"
  "SHELL:--embed-file ${web_data}@/data")
set_target_properties(kelvors-workshop PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${KELVORS_WEB_DIR}")

# The workshop's page, its worker and script, and the sample robots'
# order from weakest to strongest (the challenges), rated by a league of
# the native arena; the manual as a page of the site.
set(workshop_page_files workshop.html workshop.js workshop-worker.js workshop.css)
set(workshop_outputs)
foreach(name IN LISTS workshop_page_files)
  add_custom_command(OUTPUT "${KELVORS_WEB_DIR}/${name}"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${CMAKE_SOURCE_DIR}/platform/web/${name}" "${KELVORS_WEB_DIR}/${name}"
    DEPENDS "${CMAKE_SOURCE_DIR}/platform/web/${name}" VERBATIM)
  list(APPEND workshop_outputs "${KELVORS_WEB_DIR}/${name}")
endforeach()
set(native_arena "${native_game}/kelvors-arena")
add_custom_command(OUTPUT "${KELVORS_WEB_DIR}/challenges.json"
  COMMAND "${CMAKE_COMMAND}" -DARENA=${native_arena} -DROBOTS=${web_data}/robots
    -DOUT=${KELVORS_WEB_DIR}/challenges.json -P "${CMAKE_SOURCE_DIR}/cmake/web/challenges.cmake"
  DEPENDS "${native_arena}" ${web_data_files} "${CMAKE_SOURCE_DIR}/cmake/web/challenges.cmake" VERBATIM)
find_program(CMARK_GFM cmark-gfm REQUIRED)
add_custom_command(OUTPUT "${KELVORS_WEB_DIR}/language.html"
  COMMAND "${CMAKE_COMMAND}" -DCMARK=${CMARK_GFM} -DIN=${CMAKE_SOURCE_DIR}/docs/language.md
    -DTEMPLATE=${CMAKE_SOURCE_DIR}/platform/web/manual.html -DOUT=${KELVORS_WEB_DIR}/language.html
    -P "${CMAKE_SOURCE_DIR}/cmake/web/manual.cmake"
  DEPENDS "${CMAKE_SOURCE_DIR}/docs/language.md" "${CMAKE_SOURCE_DIR}/platform/web/manual.html"
    "${CMAKE_SOURCE_DIR}/cmake/web/manual.cmake" VERBATIM)
add_custom_target(kelvors_workshop_page ALL
  DEPENDS ${workshop_outputs} "${KELVORS_WEB_DIR}/challenges.json" "${KELVORS_WEB_DIR}/language.html")
