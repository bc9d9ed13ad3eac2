# Build cost: a faster linker, lighter debug information for the sanitizer
# build, precompiled headers and unity builds for the game's libraries and test
# programs. Each is used when available and none is required.

include(CheckLinkerFlag)

option(GAME_PCH "Precompile the heavy headers of each library and test program" ON)
option(GAME_UNITY "Compile each library and test program in batches of files" ON)

# mold or lld when installed: linking the sanitizer programs with the
# default linker takes longer than compiling most files.
foreach(linker mold lld)
  check_linker_flag(CXX "-fuse-ld=${linker}" GAME_HAS_LINKER_${linker})
  if(GAME_HAS_LINKER_${linker})
    add_link_options("-fuse-ld=${linker}")
    break()
  endif()
endforeach()

# Sanitizer reports need functions and lines, not local variables.
if(GAME_SANITIZE)
  add_compile_options(-g1)
endif()

# game_speed_up(TARGET KIND): KIND is library or test. Headers are chosen once
# every target is defined, as they depend on what the target links.
function(game_speed_up target kind)
  set_property(GLOBAL APPEND PROPERTY GAME_SPED_UP_TARGETS ${target})
  set_property(TARGET ${target} PROPERTY GAME_KIND ${kind})
  if(GAME_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    # A batch includes its files, so GCC takes a test's fixture in an
    # anonymous namespace for one declared in a header.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    # Two files of a batch whose file-local names clash do not stop the
    # build: the batch is then compiled file by file, with a note.
    foreach(lang C CXX)
      set_property(TARGET ${target} PROPERTY ${lang}_COMPILER_LAUNCHER
        "${CMAKE_SOURCE_DIR}/cmake/compile-unity-batch" "${CMAKE_LINKER}" ${CMAKE_${lang}_COMPILER_LAUNCHER})
    endforeach()
  endif()
endfunction()

# Whether TARGET links DEPENDENCY, directly or through other libraries.
function(game_links_to out target dependency)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t STREQUAL dependency)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(interface_libs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs interface_libs)
      if(lib)
        list(APPEND todo ${lib})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Targets of one kind that use the same heavy headers share one precompiled
# header: the luabind headers alone make a 600 MB header that takes half a
# minute to build. GCC refuses (-Winvalid-pch says why) a header built with
# other -fPIC/-fPIE settings, or without a macro the using file defines, such
# as SDL's _REENTRANT: so sets are split by kind and by use of the host layer.
function(game_precompile_headers)
  get_property(targets GLOBAL PROPERTY GAME_SPED_UP_TARGETS)
  foreach(target IN LISTS targets)
    set(headers <algorithm> <functional> <map> <memory> <string> <vector>)
    get_target_property(kind ${target} GAME_KIND)
    if(kind STREQUAL "test")
      list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    game_links_to(uses_luabind ${target} luabind)
    if(uses_luabind)
      list(APPEND headers <luabind/luabind.hpp> <luabind/object.hpp>)
    endif()
    game_links_to(uses_host ${target} host)
    set(set_name "${kind}_${uses_luabind}_${uses_host}")
    if(DEFINED owner_${set_name})
      target_precompile_headers(${target} REUSE_FROM ${owner_${set_name}})
    else()
      target_precompile_headers(${target} PRIVATE ${headers})
      set(owner_${set_name} ${target})
    endif()
  endforeach()
endfunction()
if(GAME_PCH)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL game_precompile_headers)
endif()
