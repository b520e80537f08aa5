# The game folder players and modders use, outside the build:
#
#   cmake --install build/release --prefix DIR      (tools/play.sh does this)
#
# DIR gets the program, its libraries in DIR/lib, the generated assets and
# the engine's own. What the generator owns is replaced on every install
# (files it no longer makes are removed); everything else in DIR is left as
# a person made it: mods/, the mod list, crash reports, other files. The
# demo mod is installed only when DIR has none, so changes made to it stay.
#
# The program in the build sits in its own game folder too (PX_GAME_DIR), so
# it starts from any working folder as the installed one does.

set_target_properties(gloomtale PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PX_GAME_DIR} INSTALL_RPATH "$ORIGIN/lib")
set(CMAKE_INSTALL_MESSAGE NEVER)

set(px_game_libraries runtime keel prism pixie laxjson tidescriptBase tidescript tidekit lualink pxanimate game)
if(NOT PX_STATIC_LIBS)
  set_target_properties(${px_game_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${px_game_libraries} LIBRARY DESTINATION lib)
endif()
install(TARGETS gloomtale RUNTIME DESTINATION .)

# The generator names what it owns, so the two never disagree.
execute_process(COMMAND ${PX_ASSET_PYTHON} ${CMAKE_SOURCE_DIR}/tools/assets/generate.py --owned
                OUTPUT_VARIABLE px_owned OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE px_owned_rc)
if(NOT px_owned_rc EQUAL 0)
  message(FATAL_ERROR "tools/assets/generate.py --owned failed")
endif()
string(REPLACE "\n" ";" px_owned "${px_owned}")
install(CODE "
  set(PX_GAME_DIR [[${PX_GAME_DIR}]])
  set(PX_ENGINE_ASSETS [[${CMAKE_SOURCE_DIR}/assets/pixie]])
  set(PX_OWNED [[${px_owned}]])
  include([[${CMAKE_SOURCE_DIR}/cmake/InstallGameFolder.cmake]])
")
