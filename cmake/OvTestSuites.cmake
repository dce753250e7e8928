# Included by ctest for one GoogleTest program (ov_program, ov_test_prefix, ov_properties): lists the
# program's suites and adds one test per suite, which runs that suite's cases in one process.
if(NOT EXISTS "${ov_program}")
  add_test("${ov_test_prefix}_NOT_BUILT" "${ov_program}")
  return()
endif()
execute_process(COMMAND "${ov_program}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE listed TIMEOUT 60)
if(NOT listed EQUAL 0)
  # A program that cannot list its tests fails as a test of its own, with its output.
  add_test("${ov_test_prefix}_LIST" "${ov_program}" --gtest_list_tests)
  return()
endif()
# A suite's line starts at the margin and ends its name with a dot; the cases below are indented.
string(REGEX MATCHALL "(^|\n)[A-Za-z_][A-Za-z0-9_/]*\\." suite_lines "${listing}")
foreach(suite_line IN LISTS suite_lines)
  string(STRIP "${suite_line}" suite)
  string(REGEX REPLACE "\\.$" "" suite "${suite}")
  add_test("${ov_test_prefix}:${suite}" "${ov_program}" "--gtest_filter=${suite}.*")
  set_tests_properties("${ov_test_prefix}:${suite}" PROPERTIES ${ov_properties})
endforeach()
