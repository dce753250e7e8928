# Helpers that give every target of the project the same shape.

find_package(Threads REQUIRED)

# ov_unity(target): compiles the target's sources in batches, each batch one translation unit, so
# that the shared headers are parsed and their inline code compiled once per batch, not per file.
# The batches stay small enough for an error to point at one of a few files. OV_UNITY=OFF compiles
# each file on its own, for a debugger or to find an include that a file lacks.
function(ov_unity target)
  get_target_property(sources ${target} SOURCES)
  list(LENGTH sources count)
  if(OV_UNITY AND count GREATER 1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# The sound library's configuration under every test: a default device that plays nothing.
set(OV_TEST_SOUND_CONFIG ALSA_CONFIG_PATH=${PROJECT_SOURCE_DIR}/tests/support/alsa_null.conf)

# ov_library(name [SELF_REGISTERING] SOURCES ... [DEPS ...]): a static library; includes are rooted
# at src/. SELF_REGISTERING marks units that register themselves at load and that nothing else
# refers to: whatever links the library then links every one of its units.
function(ov_library name)
  cmake_parse_arguments(ARG "SELF_REGISTERING" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_SELF_REGISTERING)
    add_library(${name}_units STATIC ${ARG_SOURCES})
    target_include_directories(${name}_units PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name}_units PUBLIC ${ARG_DEPS})
    ov_unity(${name}_units)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}_units>")
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    ov_unity(${name})
  endif()
endfunction()

# ov_plugin(name SOURCES ... [DEPS ...]): a VST 2 plug-in library that exports the entry point only.
function(ov_plugin name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE
    -Wl,--version-script=${PROJECT_SOURCE_DIR}/src/platform/vst/exports.map)
  if(NOT OV_SANITIZE AND NOT OV_TSAN AND NOT OV_FUZZ)
    target_link_options(${name} PRIVATE -Wl,-z,defs)
  endif()
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/platform/vst/exports.map)
endfunction()

# ov_test(name [TSAN] SOURCES ... [DEPS ...]): a GoogleTest program; each test case is one ctest
# (each suite in the sanitizer tree).
# TSAN marks a program about threads: the ThreadSanitizer tree builds and runs only those.
function(ov_test name)
  cmake_parse_arguments(ARG "TSAN" "" "SOURCES;DEPS" ${ARGN})
  if(OV_TSAN AND NOT ARG_TSAN)
    return()
  endif()
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  ov_unity(${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
    Threads::Threads)
  include(GoogleTest)
  set(labels unit)
  if(ARG_TSAN)
    set(labels tsan)
  endif()
  set(properties TIMEOUT 600 LABELS ${labels} ENVIRONMENT ${OV_TEST_SOUND_CONFIG})
  # The effect reads its project from the one file beside the program, which each test of the
  # program writes: two of them side by side would play each other's project. These libraries
  # bring the effect.
  foreach(effect_support ov_effect_test_support ov_demo_editor_support ov_project_player)
    if(effect_support IN_LIST ARG_DEPS)
      list(APPEND properties RESOURCE_LOCK ${name}.dat)
      break()
    endif()
  endforeach()
  if(OV_SANITIZE)
    # An instrumented program takes about a quarter of a second to start, longer than most of its
    # cases: there each suite is one ctest, which runs its cases in one process.
    set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    file(GENERATE OUTPUT ${suites_file} CONTENT
"set(ov_program [==[$<TARGET_FILE:${name}>]==])
set(ov_test_prefix [==[${name}]==])
set(ov_properties [==[${properties}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/OvTestSuites.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites_file})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
  endif()
  if(OV_TSAN)
    add_dependencies(ov_tsan_tests ${name})
  endif()
endfunction()

# ov_fuzz(name SOURCES ... [DEPS ...]): a libFuzzer target, run for OV_FUZZ_SECONDS under ctest.
# The targets run side by side on few cores, so one input may take long in wall time.
function(ov_fuzz name)
  if(NOT OV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(ov_fuzzers ${name})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  # Modules that hand a file to the desktop's opener must find no program to start.
  set(no_programs ${CMAKE_CURRENT_BINARY_DIR}/${name}_no_programs)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1 PATH=${no_programs} ${OV_TEST_SOUND_CONFIG}
      $<TARGET_FILE:${name}> -max_total_time=${OV_FUZZ_SECONDS} -rss_limit_mb=2048
      -timeout=60 -print_final_stats=1 ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 900)
  file(MAKE_DIRECTORY ${corpus} ${no_programs})
endfunction()

# ov_bench(name SOURCES ... [DEPS ...]): a Google Benchmark program, run in a short mode under ctest
# in the optimised tree only: the instrumented trees do not build it.
function(ov_bench name)
  if(OV_SANITIZE OR OV_TSAN)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  add_test(NAME ${name} COMMAND ${name} --benchmark_min_time=0.01)
  set_tests_properties(${name} PROPERTIES LABELS bench ENVIRONMENT ${OV_TEST_SOUND_CONFIG})
endfunction()
