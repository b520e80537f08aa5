# External libraries, all from Debian's packages (deps/debian-packages.txt).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Freetype REQUIRED)
find_package(RapidJSON QUIET)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(PUGIXML REQUIRED IMPORTED_TARGET pugixml)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLES2 REQUIRED IMPORTED_TARGET glesv2)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(VLC REQUIRED IMPORTED_TARGET libvlc)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# mbedTLS ships no pkg-config file on Debian 12.
find_library(MBEDTLS_LIB mbedtls REQUIRED)
find_library(MBEDX509_LIB mbedx509 REQUIRED)
find_library(MBEDCRYPTO_LIB mbedcrypto REQUIRED)

add_library(px_ext_runtime INTERFACE)
target_link_libraries(px_ext_runtime INTERFACE
  PkgConfig::PCRE2 PkgConfig::PUGIXML ZLIB::ZLIB Threads::Threads
  ${MBEDTLS_LIB} ${MBEDX509_LIB} ${MBEDCRYPTO_LIB} ${CMAKE_DL_LIBS})
target_compile_definitions(px_ext_runtime INTERFACE PCRE2_CODE_UNIT_WIDTH=8)

add_library(px_ext_keel INTERFACE)
target_link_libraries(px_ext_keel INTERFACE
  PkgConfig::SDL2 PkgConfig::GLES2 PkgConfig::EGL PkgConfig::OPENAL PkgConfig::VORBISFILE
  PNG::PNG Freetype::Freetype)

add_library(px_ext_script INTERFACE)
target_link_libraries(px_ext_script INTERFACE PkgConfig::LUAJIT)
# libVLC's header only: the video kit opens the library itself when the first
# video is made, so a start without video never loads it.
add_library(px_ext_video INTERFACE)
target_include_directories(px_ext_video INTERFACE ${VLC_INCLUDE_DIRS})
target_compile_options(px_ext_video INTERFACE ${VLC_CFLAGS_OTHER})
target_link_libraries(px_ext_video INTERFACE ${CMAKE_DL_LIBS})
