# The game folder players and modders use, outside the build:
#
#   cmake --install build/release --prefix DIR      (tools/play.sh does this)
#
# DIR gets the program (every package linked into it, so it needs only the
# system's libraries), the generated assets and the engine's own. What the
# generator owns is replaced on every install (files it no longer makes are
# removed); everything else in DIR is left as a person made it: mods/, the mod list, crash reports, other files. The
# demo mod is installed only when DIR has none, so changes made to it stay.
#
# The program in the build sits in its own game folder too (PX_GAME_DIR), so
# it starts from any working folder as the installed one does.

set_target_properties(gloomtale PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PX_GAME_DIR})
set(CMAKE_INSTALL_MESSAGE NEVER)

install(TARGETS gloomtale RUNTIME DESTINATION .)
# The package libraries an older install put in DIR/lib are read no more.
get_property(px_packages GLOBAL PROPERTY PX_PACKAGES)
install(CODE "
  set(lib \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib\")
  foreach(p ${px_packages})
    file(REMOVE \"\${lib}/lib\${p}.so\")
  endforeach()
  file(GLOB left \"\${lib}/*\")
  if(IS_DIRECTORY \"\${lib}\" AND NOT left)
    file(REMOVE_RECURSE \"\${lib}\")
  endif()
")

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
