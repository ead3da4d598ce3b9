# Small helpers so every folder declares its library, tests and benchmarks the same way.

# brawl_library(NAME engine_core SOURCES ... DEPS ...): a static library with the repo root on its
# include path and our warning set.
function(brawl_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${BRAWL_ROOT})
  target_compile_options(${ARG_NAME} PRIVATE ${BRAWL_WARNINGS})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
endfunction()

# brawl_test(NAME engine_core_tests SOURCES ... DEPS ...): a GoogleTest executable whose tests are
# registered with CTest one by one. Its main (tests/support/TestMain.cpp) installs the guard that
# saves and restores the process-wide state around every test.
function(brawl_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_compile_options(${ARG_NAME} PRIVATE ${BRAWL_WARNINGS})
  target_include_directories(${ARG_NAME} PRIVATE ${BRAWL_ROOT})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} brawl_test_main GTest::gtest GTest::gmock)
  # A test of the game also guards the game's class-wide values (tests/game/GameProcessState.cpp).
  if("brawl_game" IN_LIST ARG_DEPS)
    target_link_libraries(${ARG_NAME} PRIVATE game_test_process_state)
  endif()
  # Tests that read shipped content find the source tree through this (also when run by hand).
  target_compile_definitions(${ARG_NAME} PRIVATE BRAWL_SOURCE_TREE="${BRAWL_ROOT}")
  gtest_discover_tests(${ARG_NAME} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "BRAWL_SOURCE_DIR=${BRAWL_ROOT};BRAWL_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# brawl_bench(NAME bench_core SOURCES ... DEPS ...): a Google Benchmark executable.
function(brawl_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_compile_options(${ARG_NAME} PRIVATE ${BRAWL_WARNINGS})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
