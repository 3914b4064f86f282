# Tests that take a minute or more on two busy cores (whole runs of the intro or its tune) have
# the label "slow": make test runs them, make check leaves them out.
# velmora_slow_tests(NAME...) labels tests that gtest_discover_tests found in this folder (call it
# after that): they exist only once CTest has read what the test programs list, so the label is
# set then.
function(velmora_slow_tests)
  set(file "${CMAKE_CURRENT_BINARY_DIR}/SlowTests.cmake")
  list(JOIN ARGN "\" \"" names)
  file(WRITE "${file}" "set_tests_properties(\"${names}\" PROPERTIES LABELS slow)\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()
