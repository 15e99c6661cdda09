# The game's fonts: converted at build time from the Debian font packages
# (console-setup-linux, hershey-fonts-data) into a source file compiled into
# the platform library, so nothing is read from a font file at run time.
set(KELVORS_CONSOLE_FONT_DIR "/usr/share/consolefonts" CACHE PATH "Folder of the PSF console fonts")
set(KELVORS_HERSHEY_FONT_DIR "/usr/share/hershey-fonts" CACHE PATH "Folder of the Hershey .jhf fonts")

# Uni2 gives the letters and symbols; FullGreek the box-drawing characters,
# whose double and mixed lines Uni2 draws single; the few glyphs neither
# has right are drawn by hand in data/fonts/cp437-extra.txt.
set(KELVORS_FONT_INPUTS
  "${CMAKE_SOURCE_DIR}/data/fonts/cp437-extra.txt"
  "${KELVORS_CONSOLE_FONT_DIR}/Uni2-VGA14.psf.gz"
  "${KELVORS_CONSOLE_FONT_DIR}/FullGreek-VGA14.psf.gz"
  "${KELVORS_CONSOLE_FONT_DIR}/Uni2-VGA8.psf.gz"
  "${KELVORS_CONSOLE_FONT_DIR}/FullGreek-VGA8.psf.gz"
  "${KELVORS_HERSHEY_FONT_DIR}/rowmans.jhf"   # small
  "${KELVORS_HERSHEY_FONT_DIR}/futuram.jhf"   # sans-serif
  "${KELVORS_HERSHEY_FONT_DIR}/rowmant.jhf")  # triplex
foreach(font IN LISTS KELVORS_FONT_INPUTS)
  if(NOT EXISTS "${font}")
    message(FATAL_ERROR "Font ${font} is missing: install console-setup-linux and hershey-fonts-data")
  endif()
endforeach()

add_executable(kelvors_fontgen tools/fontgen/main.cpp)
target_include_directories(kelvors_fontgen PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(kelvors_fontgen PRIVATE ZLIB::ZLIB)

set(KELVORS_FONT_SOURCE "${CMAKE_BINARY_DIR}/generated/FontData.cpp")
add_custom_command(
  OUTPUT "${KELVORS_FONT_SOURCE}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND kelvors_fontgen "${KELVORS_FONT_SOURCE}" ${KELVORS_FONT_INPUTS}
  DEPENDS kelvors_fontgen ${KELVORS_FONT_INPUTS}
  COMMENT "Converting the fonts"
  VERBATIM)
target_sources(kelvors_platform PRIVATE "${KELVORS_FONT_SOURCE}")
