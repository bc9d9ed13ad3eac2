# game_library(NAME DIR): a static library of every source file below DIR.
# Sources are globbed so that adding a file needs no edit here.
function(game_library name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.c")
  # A folder's main.cpp is its program's entry, not part of the library.
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# game_test(NAME DIR LIBS...): one GoogleTest program of every *.cpp in DIR.
# Tests run with SDL's offscreen video and dummy audio drivers, so no display
# or sound card is needed. Each case runs alone, and the whole program once.
function(game_test name dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests")
  include(GoogleTest)
  gtest_discover_tests(${name}
    WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LIBGL_ALWAYS_SOFTWARE=1"
    DISCOVERY_TIMEOUT 60)
  # The whole program in one process as well, in a folder of its own: a case
  # that leaves state behind for a later one passes alone but fails here.
  set(whole_dir "${CMAKE_CURRENT_BINARY_DIR}/whole/${name}")
  file(MAKE_DIRECTORY "${whole_dir}")
  add_test(NAME ${name}.whole COMMAND ${name} WORKING_DIRECTORY "${whole_dir}")
  # A high cost starts these long runs first when ctest runs in parallel.
  set_tests_properties(${name}.whole PROPERTIES COST 1000
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LIBGL_ALWAYS_SOFTWARE=1")
endfunction()

# game_add_to_every_program(SOURCE): compile SOURCE into every executable
# defined so far, in this folder and below.
function(game_add_to_every_program source)
  set(dirs "${CMAKE_SOURCE_DIR}")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_sources(${t} PRIVATE "${source}")
      endif()
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
endfunction()
