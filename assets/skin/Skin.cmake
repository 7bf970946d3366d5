# Draws the skins into the program folder: Skins/Default with skin.ini, every
# picture, the built-in colour skins and the chooser's tiles, and the web site
# stand-in's online skins into online-skins. Any change to the
# generator or to the skin key table redraws them.
find_program(VONARI_SKIN_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT VONARI_SKIN_PYTHON)
  find_program(VONARI_SKIN_PYTHON NAMES python3 REQUIRED)
endif()
file(GLOB VONARI_SKIN_GENERATOR CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/skin/*.py)
set(VONARI_SKIN_TABLE ${CMAKE_SOURCE_DIR}/src/skin/SkinTable.inc)
set(VONARI_SKIN_STAMP ${CMAKE_BINARY_DIR}/skins.stamp)
add_custom_command(OUTPUT ${VONARI_SKIN_STAMP}
  COMMAND ${VONARI_SKIN_PYTHON} -B ${CMAKE_SOURCE_DIR}/assets/skin/make_skin.py
          --table ${VONARI_SKIN_TABLE} --out ${VONARI_DIST_DIR}/Skins
          --online-out ${CMAKE_BINARY_DIR}/online-skins --stamp ${VONARI_SKIN_STAMP}
  DEPENDS ${VONARI_SKIN_GENERATOR} ${VONARI_SKIN_TABLE}
  COMMENT "Drawing the skins"
  VERBATIM)
add_custom_target(vonari_skins ALL DEPENDS ${VONARI_SKIN_STAMP})
