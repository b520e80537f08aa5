# Helpers that give every target the same flags and layout rules.

set(PX_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)

# Line tables are enough for sanitizer reports and backtraces; full debug
# information made every test program several hundred megabytes.
string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_RELWITHDEBINFO "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
string(REPLACE "-g" "-g1" CMAKE_C_FLAGS_DEBUG "${CMAKE_C_FLAGS_DEBUG}")
string(REPLACE "-g" "-g1" CMAKE_C_FLAGS_RELWITHDEBINFO "${CMAKE_C_FLAGS_RELWITHDEBINFO}")

# Each package is one shared library, so the many test programs share one copy
# of its code instead of each linking its own.
option(PX_STATIC_LIBS "Build the packages as static libraries" OFF)
if(PX_STATIC_LIBS)
  set(PX_LIB_KIND STATIC)
else()
  set(PX_LIB_KIND SHARED)
endif()
if(PX_SANITIZE)
  set(PX_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
endif()
if(PX_FUZZ)
  # Coverage for the fuzzer in every library; the harnesses add the fuzzer's main.
  list(APPEND PX_SAN_FLAGS -fsanitize=fuzzer-no-link)
endif()

# Precompiled headers: the standard headers nearly every file reads and the
# reflection headers. Each library compiles its own (its flags differ); the
# test programs share two, one for those built over the window layer (keel)
# and one for the rest, whose compile flags differ in the window library's
# definitions.
option(PX_PCH "Use precompiled headers" ON)
# ccache stores no object built over a precompiled header unless its
# sloppiness allows the header's definitions and time macros: a build with
# ccache as its launcher gets them here, whoever configured it. The headers'
# own compiles skip ccache (tools/ccache/launch.sh says why).
if(PX_PCH)
  set(sloppiness pch_defines,time_macros)
  if(DEFINED ENV{CCACHE_SLOPPINESS})
    set(sloppiness "$ENV{CCACHE_SLOPPINESS},${sloppiness}")
  endif()
  foreach(lang C CXX)
    if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "^([^;]*/)?ccache$")
      set(CMAKE_${lang}_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=${sloppiness}
        ${CMAKE_SOURCE_DIR}/tools/ccache/launch.sh ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endif()
  endforeach()
endif()
set(PX_PCH_HEADERS <algorithm> <cmath> <cstdint> <functional> <memory> <optional> <string> <string_view>
    <unordered_map> <vector> [["runtime/ClassBuilder.h"]])
if(PX_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 forgets, for code read from a precompiled header, that the standard
  # headers are system headers, so its false bounds and overflow warnings on
  # std::string concatenation (fixed in GCC 13) show in every file that adds
  # strings. The sanitizer build checks those accesses at run time.
  list(APPEND PX_WARNINGS -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict)
endif()
if(PX_PCH AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Without it clang stamps each header with its build time and ccache never hits.
  add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
endif()

# Unity build: each target's sources compiled in batches of PX_UNITY_BATCH
# files, so the headers they share are read and their templates instantiated
# once a batch instead of once a file. It cuts a clean build's CPU time; daily
# incremental builds may leave it off (a change recompiles the whole batch).
# Files that cannot share a unit (helpers of the same name in the same
# namespace) are listed with px_unity_skip.
option(PX_UNITY "Compile each target's sources in batches (unity build)" OFF)
set(PX_UNITY_BATCH 8 CACHE STRING "Source files in one unity unit")
if(PX_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC warns of a test's fixture in an unnamed namespace as of one in a
  # header, which a source included into a unity unit reads as.
  list(APPEND PX_WARNINGS -Wno-subobject-linkage)
endif()
function(px_unity target)
  if(PX_UNITY)
    set_property(GLOBAL APPEND PROPERTY PX_UNITY_TARGETS ${target})
  endif()
endfunction()

# px_unity_skip(TARGET files...): sources of TARGET (relative to the
# project's root) compiled on their own in a unity build.
function(px_unity_skip target)
  if(NOT TARGET ${target})
    return()  # not built in this configuration (tests off, say)
  endif()
  list(TRANSFORM ARGN PREPEND ${CMAKE_SOURCE_DIR}/)
  set_property(SOURCE ${ARGN} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# px_unity_batches(): the batches, once the skip list is known. The units are
# written here rather than by CMake's own unity build, which links its units
# in no fixed order: the order of the objects in a link is the order in which
# a library constructs its static objects and, reversed, destroys them at exit
# (a manager held in a static that outlived the signals it unregisters from
# crashed there). Each unit holds consecutive sources, and a source compiled
# on its own keeps its place between them, so the order is that of a build
# without batches.
function(px_unity_batches)
  get_property(targets GLOBAL PROPERTY PX_UNITY_TARGETS)
  foreach(t ${targets})
    get_target_property(srcs ${t} SOURCES)
    get_target_property(bin ${t} BINARY_DIR)
    set(out)
    set(batch)
    set(n 0)
    foreach(s ${srcs} "")
      set(alone ON)
      if(s MATCHES "\\.cpp$")
        get_source_file_property(skip ${s} TARGET_DIRECTORY ${t} SKIP_UNITY_BUILD_INCLUSION)
        get_source_file_property(defs ${s} TARGET_DIRECTORY ${t} COMPILE_DEFINITIONS)
        if(NOT skip AND NOT defs)
          set(alone OFF)
          list(APPEND batch ${s})
        endif()
      endif()
      list(LENGTH batch size)
      if(size GREATER 0 AND (alone OR size EQUAL PX_UNITY_BATCH))
        set(unit ${bin}/unity/${t}_${n}.cpp)
        set(text "// Generated by px_unity_batches (cmake/Targets.cmake).\n")
        foreach(b ${batch})
          string(APPEND text "#include \"${b}\"\n")
        endforeach()
        set(old "")
        if(EXISTS ${unit})
          file(READ ${unit} old)
        endif()
        if(NOT old STREQUAL text)
          file(WRITE ${unit} "${text}")
        endif()
        list(APPEND out ${unit})
        set(batch)
        math(EXPR n "${n} + 1")
      endif()
      if(alone AND NOT s STREQUAL "")
        list(APPEND out ${s})
      endif()
    endforeach()
    set_property(TARGET ${t} PROPERTY SOURCES ${out})
  endforeach()
endfunction()

function(px_target_flags target)
  target_compile_options(${target} PRIVATE ${PX_WARNINGS} ${PX_SAN_FLAGS})
  target_link_options(${target} PRIVATE ${PX_SAN_FLAGS})
endfunction()

# px_library(NAME DIR [DEPS ...] [EXCLUDE files...] [PCH headers...])
# Every .cpp under DIR belongs to the library, so a new class joins by adding its two files.
# PCH names headers of the lower layers to precompile besides PX_PCH_HEADERS.
#
# The sources compile once, into the object library NAME_code (position
# independent), which both the library NAME and the game's program are made
# of: the tests, benches and demos link the shared libraries, the program
# links every package's objects itself, so its start binds no symbols across
# our libraries and maps none of them. NAME_code's usage (include folder,
# export macro, the lower packages' NAME_code usage and the outside
# libraries) reaches whoever links either.
function(px_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;PCH" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  foreach(ex ${ARG_EXCLUDE})
    list(REMOVE_ITEM srcs ${CMAKE_SOURCE_DIR}/${ex})
  endforeach()
  # The lower packages' code for the usage of this one; outside libraries as named.
  set(code_deps)
  foreach(dep ${ARG_DEPS})
    if(TARGET ${dep}_code)
      list(APPEND code_deps ${dep}_code)
    elseif(TARGET ${dep})
      list(APPEND code_deps ${dep})
    else()
      message(FATAL_ERROR "px_library(${name}): ${dep} is not declared yet (packages go in dependency order)")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY PX_PACKAGES ${name})
  # Symbols are hidden unless a header marks them with the package's macro
  # (PX_RUNTIME_API, PX_PIXIE_API, PX_GAME_API ...; tools/visibility puts it
  # on the declarations): a shared library exports only what the others, the
  # program, tests, benches and demos can reach, and its own calls to the rest
  # bind at link time.
  string(TOUPPER "PX_${name}_API" api)
  if(srcs)
    add_library(${name}_code OBJECT ${srcs})
    set_target_properties(${name}_code PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                          POSITION_INDEPENDENT_CODE ON)
    target_compile_definitions(${name}_code PUBLIC "${api}=__attribute__((visibility(\"default\")))")
    target_include_directories(${name}_code PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name}_code PUBLIC ${code_deps})
    target_compile_options(${name}_code PRIVATE ${PX_WARNINGS})
    target_compile_options(${name}_code PUBLIC ${PX_SAN_FLAGS})
    target_link_options(${name}_code PUBLIC ${PX_SAN_FLAGS})
    px_unity(${name}_code)
    if(PX_PCH)
      target_precompile_headers(${name}_code PRIVATE ${PX_PCH_HEADERS} ${ARG_PCH})
    endif()
    add_library(${name} ${PX_LIB_KIND})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
    target_link_libraries(${name} PUBLIC ${name}_code ${ARG_DEPS})
  else()
    add_library(${name}_code INTERFACE)
    target_compile_definitions(${name}_code INTERFACE "${api}=")
    target_include_directories(${name}_code INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name}_code INTERFACE ${code_deps})
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${name}_code ${ARG_DEPS})
  endif()
endfunction()

# px_static_program(TARGET): TARGET links every package's objects, in the
# order the packages were declared (lowest first, as the dynamic loader
# would run their static constructors), instead of the shared libraries.
function(px_static_program target)
  get_property(packages GLOBAL PROPERTY PX_PACKAGES)
  list(TRANSFORM packages APPEND _code)
  target_link_libraries(${target} PRIVATE ${packages})
endfunction()

# The project's shared data (the parser corpus) lies beside the checkout.
set(PX_SHARED_DIR "${CMAKE_SOURCE_DIR}/../shared" CACHE PATH "The shared data folder (holds corpus/)")

# px_test_suite(NAME DIR LIBS...): one test program from the .cpp files under DIR.
function(px_test_suite name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  px_test_program(${name} "${srcs}" ${ARGN})
endfunction()

# The flags every test program compiles with.
function(px_test_target_flags name)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    PX_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    PX_SHARED_DIR="${PX_SHARED_DIR}"
    PX_GAME_DIR="${PX_GAME_DIR}")
  px_target_flags(${name})
endfunction()

# The test programs' shared precompiled headers (see PX_PCH_HEADERS): objects of
# an empty file, built with a test program's flags over LIB.
function(px_test_pch_host host lib)
  set(empty ${CMAKE_BINARY_DIR}/${host}.cpp)
  if(NOT EXISTS ${empty})
    file(WRITE ${empty} "// Holds the test programs' precompiled headers.\n")
  endif()
  add_library(${host} OBJECT ${empty})
  target_link_libraries(${host} PRIVATE ${lib} GTest::gtest GTest::gmock)
  px_test_target_flags(${host})
  target_precompile_headers(${host} PRIVATE ${PX_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

function(px_test_program name srcs)
  if(NOT srcs)
    return()
  endif()
  # The entry every test program shares, compiled once.
  if(NOT TARGET px_test_main)
    add_library(px_test_main OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(px_test_main PRIVATE runtime GTest::gtest)
    px_test_target_flags(px_test_main)
  endif()
  add_executable(${name} ${srcs} $<TARGET_OBJECTS:px_test_main>)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock)
  px_test_target_flags(${name})
  px_unity(${name})
  if(PX_PCH)
    # Over the window layer or not: the two differ in its library's definitions.
    set(host px_test_pch_base)
    foreach(lib ${ARGN})
      if(lib MATCHES "^(keel|prism|pixie|pxanimate|game)$")
        set(host px_test_pch_window)
      endif()
    endforeach()
    if(NOT TARGET ${host})
      if(host STREQUAL "px_test_pch_window")
        px_test_pch_host(${host} keel)
      else()
        px_test_pch_host(${host} runtime)
      endif()
    endif()
    target_precompile_headers(${name} REUSE_FROM ${host})
  endif()
  add_dependencies(${name} game_assets)
  # Tests write only into the build tree: the working folder is the build
  # folder, and the user data, configuration and cache folders (saves, the
  # storage folder, Mesa's shader cache) lie inside it too.
  set(home ${CMAKE_BINARY_DIR}/test-home)
  file(MAKE_DIRECTORY ${home}/data ${home}/config ${home}/cache)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT
    "PX_SOURCE_DIR=${CMAKE_SOURCE_DIR};XDG_DATA_HOME=${home}/data;XDG_CONFIG_HOME=${home}/config;XDG_CACHE_HOME=${home}/cache")
endfunction()

# px_test_folder_properties(TARGET DIR PROPERTY VALUE...): test properties for
# the tests that the folder DIR (under the current source folder) adds to the
# test program TARGET. They are known by their suites, read from the folder's
# sources (a suite lives in one folder; one shared with another folder gives
# that folder's tests the properties too). Call it after px_test_program: the
# properties are set once the program's tests are listed.
function(px_test_folder_properties target dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  # A suite added to a file of the folder has to reach the list.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${srcs})
  set(suites)
  foreach(src ${srcs})
    file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\([ \t]*[A-Za-z0-9_]+")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+).*" "\\1" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  if(NOT suites)
    return()
  endif()
  list(REMOVE_DUPLICATES suites)
  string(MAKE_C_IDENTIFIER "${target}_${dir}" id)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${id}.cmake)
  list(JOIN ARGN " " props)
  # Test names are Suite.Name, Prefix/Suite.Name/N for value-parameterised and
  # Suite/N.Name for typed tests.
  file(WRITE ${file}
    "set(suites \"${suites}\")\n"
    "set(picked)\n"
    "foreach(t IN LISTS ${target}_TESTS)\n"
    "  string(REGEX REPLACE \"\\\\..*\" \"\" suite \"\${t}\")\n"
    "  string(REGEX REPLACE \"/[0-9]+$\" \"\" suite \"\${suite}\")\n"
    "  string(REGEX REPLACE \"^.*/\" \"\" suite \"\${suite}\")\n"
    "  list(FIND suites \"\${suite}\" at)\n"
    "  if(at GREATER -1)\n"
    "    list(APPEND picked \"\${t}\")\n"
    "  endif()\n"
    "endforeach()\n"
    "if(picked)\n"
    "  set_tests_properties(\${picked} PROPERTIES ${props})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
