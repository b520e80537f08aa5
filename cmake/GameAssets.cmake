# The game's default assets: tools/assets/generate.py makes them into
# ${PX_GAME_DIR} (the working folder of the game, the tests and the
# benchmarks) whenever a file under tools/assets/ changes. The engine's own
# committed assets are linked in as assets/pixie.

find_program(PX_ASSET_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT PX_ASSET_PYTHON)
  find_program(PX_ASSET_PYTHON python3 REQUIRED)
endif()

set(PX_GAME_DIR ${CMAKE_BINARY_DIR}/game)
file(GLOB_RECURSE px_asset_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assets/*)
set(px_asset_stamp ${CMAKE_BINARY_DIR}/game_assets.stamp)
# The stamp and one generated file: removing the game folder makes it again.
add_custom_command(
  OUTPUT ${px_asset_stamp} ${PX_GAME_DIR}/manifest/default.json
  COMMAND ${PX_ASSET_PYTHON} ${CMAKE_SOURCE_DIR}/tools/assets/generate.py --out ${PX_GAME_DIR} --jobs 4 --quiet
  COMMAND ${CMAKE_COMMAND} -E rm -f ${PX_GAME_DIR}/assets/pixie
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${CMAKE_SOURCE_DIR}/assets/pixie ${PX_GAME_DIR}/assets/pixie
  COMMAND ${CMAKE_COMMAND} -E touch ${px_asset_stamp}
  DEPENDS ${px_asset_sources}
  COMMENT "Generating the game's assets into ${PX_GAME_DIR}"
  VERBATIM)
add_custom_target(game_assets ALL DEPENDS ${px_asset_stamp})

# Regenerates into a temporary folder and compares with the committed hashes.
function(px_game_assets_check_test)
  add_test(NAME game_assets_match_manifest
           COMMAND ${PX_ASSET_PYTHON} ${CMAKE_SOURCE_DIR}/tools/assets/generate.py --check --quiet --jobs 4)
  set_tests_properties(game_assets_match_manifest PROPERTIES TIMEOUT 900)
endfunction()
