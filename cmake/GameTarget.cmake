include(GameBuildSpeed)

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
  game_speed_up(${name} library)
endfunction()

# Test programs run in shards: each program's cases are split into this many
# shares (GoogleTest's sharding), each share run whole in one process, in a
# shuffled order, so a case that leaves state behind for a later one fails.
set(GAME_TEST_SHARDS 0 CACHE STRING "Shards per test program (0: the number of cores)")
if(GAME_TEST_SHARDS GREATER 0)
  set(game_test_shards ${GAME_TEST_SHARDS})
else()
  cmake_host_system_information(RESULT game_test_shards QUERY NUMBER_OF_LOGICAL_CORES)
endif()

# A shard still running after this long has hung: it fails, and its output,
# the rerun line first, is shown. A few times the longest shard's time on a
# loaded two-core machine.
set(GAME_TEST_TIMEOUT 600 CACHE STRING "Seconds a test shard may run before it fails as hung")

# game_test(NAME DIR LIBS... [SHARD_FACTOR N]): one GoogleTest program of
# every *.cpp in DIR, run by ctest as NAME.shard.I for I below the shard count
# (N times the count of every program: a program whose cases take much longer
# gets shorter shards, so none comes near the timeout on a busy machine). Each
# shard runs in a folder of its own with SDL's offscreen video and dummy audio
# drivers, so no display or sound card is needed; its first output line
# reruns it alone.
function(game_test name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "SHARD_FACTOR;APART" "")
  set(libs ${arg_UNPARSED_ARGUMENTS})
  set(shards ${game_test_shards})
  if(arg_SHARD_FACTOR)
    math(EXPR shards "${game_test_shards} * ${arg_SHARD_FACTOR}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} "${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp")
  target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${CMAKE_SOURCE_DIR}/tests")
  target_compile_definitions(${name} PRIVATE TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests")
  game_speed_up(${name} test)
  # Programs with more files start first: their shards run longest.
  list(LENGTH sources cost)
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    set(shard_dir "${CMAKE_CURRENT_BINARY_DIR}/shards/${name}/${shard}")
    file(MAKE_DIRECTORY "${shard_dir}")
    add_test(NAME ${name}.shard.${shard}
      COMMAND "${CMAKE_SOURCE_DIR}/cmake/run-test-shard" $<TARGET_FILE:${name}> ${shard} ${shards} "${arg_APART}"
      WORKING_DIRECTORY "${shard_dir}")
    set_tests_properties(${name}.shard.${shard} PROPERTIES COST ${cost} TIMEOUT ${GAME_TEST_TIMEOUT}
      ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LIBGL_ALWAYS_SOFTWARE=1")
  endforeach()
  # The cases run apart start first: they run longest.
  if(arg_APART)
    set(shard_dir "${CMAKE_CURRENT_BINARY_DIR}/shards/${name}/apart")
    file(MAKE_DIRECTORY "${shard_dir}")
    add_test(NAME ${name}.apart
      COMMAND "${CMAKE_SOURCE_DIR}/cmake/run-test-shard" $<TARGET_FILE:${name}> apart 1 "${arg_APART}"
      WORKING_DIRECTORY "${shard_dir}")
    math(EXPR apart_cost "${cost} * 10")
    set_tests_properties(${name}.apart PROPERTIES COST ${apart_cost} TIMEOUT ${GAME_TEST_TIMEOUT}
      ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LIBGL_ALWAYS_SOFTWARE=1")
  endif()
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
