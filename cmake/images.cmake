# The picture file kelvors.img, built from the readable sources in
# data/pictures, and the picture sheet tool.

add_executable(kelvors-imagegen
  tools/imagegen/main.cpp tools/imagegen/PictureSource.cpp battle/ImageSetLoader.cpp)
target_include_directories(kelvors-imagegen PRIVATE "${CMAKE_SOURCE_DIR}")

file(GLOB KELVORS_PICTURE_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/data/pictures/*.pic")
set(KELVORS_IMAGE_FILE "${KELVORS_GAME_DIR}/kelvors.img")
add_custom_command(
  OUTPUT "${KELVORS_IMAGE_FILE}"
  COMMAND kelvors-imagegen "${CMAKE_SOURCE_DIR}/data/pictures" "${KELVORS_IMAGE_FILE}"
  DEPENDS kelvors-imagegen ${KELVORS_PICTURE_SOURCES}
  COMMENT "Drawing kelvors.img"
  VERBATIM)
add_custom_target(kelvors_images ALL DEPENDS "${KELVORS_IMAGE_FILE}")

# A PNG of every picture, with the drawing modes the game uses them in:
#   cmake --build <dir> --target kelvors_image_sheet
# writes <dir>/kelvors-images.png and, scaled as a 4:3 monitor shows it,
# <dir>/kelvors-images-large.png.
if(EXISTS "${CMAKE_SOURCE_DIR}/platform/PixelGraphics.cpp" AND EXISTS "${CMAKE_SOURCE_DIR}/platform/Png.cpp"
   AND EXISTS "${CMAKE_SOURCE_DIR}/tools/imagesheet/main.cpp")
  add_executable(kelvors-imagesheet tools/imagesheet/main.cpp)
  target_link_libraries(kelvors-imagesheet PRIVATE kelvors_game kelvors_platform)
  set_target_properties(kelvors-imagesheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KELVORS_GAME_DIR}")
  add_custom_target(kelvors_image_sheet
    COMMAND kelvors-imagesheet "${KELVORS_GAME_DIR}" "${CMAKE_BINARY_DIR}/kelvors-images.png"
          "${CMAKE_BINARY_DIR}/kelvors-images-large.png"
    DEPENDS kelvors_images kelvors-imagesheet
    COMMENT "Drawing the picture sheet kelvors-images.png"
    VERBATIM)
endif()
