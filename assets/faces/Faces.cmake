# Draws the emoticons into the program folder's Face\ folder: 1.bmp ... 105.bmp.
set(VONARI_FACES_STAMP ${CMAKE_BINARY_DIR}/faces.stamp)
add_custom_command(OUTPUT ${VONARI_FACES_STAMP}
  COMMAND ${VONARI_SKIN_PYTHON} -B ${CMAKE_SOURCE_DIR}/assets/faces/make_faces.py ${VONARI_DIST_DIR}/Face
  COMMAND ${CMAKE_COMMAND} -E touch ${VONARI_FACES_STAMP}
  DEPENDS ${CMAKE_SOURCE_DIR}/assets/faces/make_faces.py
  COMMENT "Drawing the emoticons"
  VERBATIM)
add_custom_target(vonari_faces ALL DEPENDS ${VONARI_FACES_STAMP})
