# One CTest test per GoogleTest suite of a test program: every suite runs in a
# process of its own, its tests one after another. A process per single test
# (gtest_discover_tests) costs the sanitised program's start-up, about half a
# second of processor time, for each of the many short tests; a process per
# suite keeps suites apart (some share program-wide state with their own
# fixtures only) at a fraction of that.
#
#   fendro_add_test_suites(<target> <name prefix> <label>)
#
# After every build of the target its suites are listed and written to a file
# that CTest reads: the tests are named "<prefix>/<Suite>", and each has the
# label and the label's time limit.

set(FENDRO_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/FendroListSuites.cmake)

# The time one CTest entry may take, in seconds, by its label, so that a test
# that hangs fails with its name instead of holding the whole check. Sized
# for the sanitizer build on a loaded two-core machine: about four times the
# slowest entry of each kind measured with four tests at a time on a busy
# eight-core one (a unit suite 214 s, the boolean chains; an interop suite
# 28 s; one window test 91 s; the replay of a seed corpus 3 s).
set(FENDRO_TEST_TIMEOUT_unit 900)
set(FENDRO_TEST_TIMEOUT_interop 450)
set(FENDRO_TEST_TIMEOUT_window 600)
set(FENDRO_TEST_TIMEOUT_fuzz 180)

# The label and time limit of one test declared with add_test.
function(fendro_test_limits test label)
  set_tests_properties(${test} PROPERTIES LABELS ${label} TIMEOUT ${FENDRO_TEST_TIMEOUT_${label}})
endfunction()

function(fendro_add_test_suites target prefix label)
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${ctest_file}"
    COMMAND "${CMAKE_COMMAND}"
      -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "CTEST_FILE=${ctest_file}"
      -D "PREFIX=${prefix}"
      -D "LABEL=${label}"
      -D "TIMEOUT=${FENDRO_TEST_TIMEOUT_${label}}"
      -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
      -P "${FENDRO_SUITES_SCRIPT}"
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${ctest_file}\")\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
