# Run by `cmake --install`: brings the game folder at CMAKE_INSTALL_PREFIX up
# to the build's generated folder PX_GAME_DIR (see GameInstall.cmake).
# PX_OWNED lists the generator's folders; PX_ENGINE_ASSETS is the engine's.

set(to "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(NOT EXISTS "${PX_GAME_DIR}/manifest/default.json")
  message(FATAL_ERROR "No generated game folder in ${PX_GAME_DIR}: build the game_assets target first")
endif()

# One folder made the same as `from`: files `from` lacks are removed, the
# others copied unless unchanged (same time stamp).
function(px_mirror from dest)
  file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE "${dest}" "${dest}/*")
  foreach(f IN LISTS present)
    if(NOT EXISTS "${from}/${f}" OR IS_DIRECTORY "${from}/${f}")
      file(REMOVE "${dest}/${f}")
    endif()
  endforeach()
  file(MAKE_DIRECTORY "${dest}")
  file(COPY "${from}/" DESTINATION "${dest}")
endfunction()

file(MAKE_DIRECTORY "${to}/mods")
foreach(rel IN LISTS PX_OWNED)
  if(rel MATCHES "^mods/")
    # A mod is the player's once it is there.
    if(EXISTS "${to}/${rel}")
      message(STATUS "Kept ${to}/${rel} as it is (remove it to get the current one)")
    else()
      file(COPY "${PX_GAME_DIR}/${rel}/" DESTINATION "${to}/${rel}")
    endif()
  else()
    px_mirror("${PX_GAME_DIR}/${rel}" "${to}/${rel}")
  endif()
endforeach()
px_mirror("${PX_ENGINE_ASSETS}" "${to}/assets/pixie")
message(STATUS "The game folder is ${to}: start ${to}/gloomtale")
