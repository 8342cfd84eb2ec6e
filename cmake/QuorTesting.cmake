# One way to add a test: an executable in build/tests, registered with CTest, run on the
# offscreen platform, with labels for `ctest -L unit` / `ctest -L gui`.
#
#   quor_add_gtest(NAME <name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>] [GUI])
#   quor_add_qtest(NAME <name> SOURCES <files...> [LIBS <targets...>] [LABELS <labels...>])
#
# GoogleTest executables get a main that isolates QSettings and the temporary folder
# (QuorTestMain, or QuorGuiTestMain with GUI); Qt Test executables use QUOR_QTEST_MAIN.
#
#   quor_use_sine_fixture(<test>)
#
# makes the test wait for the sine fixture (tools/make_sine_fixture.py) and gives it the
# folder as SINE_FIXTURE_DIR.
if(QUOR_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
endif()

set(QUOR_SINE_FIXTURE_DIR "${QUOR_TEST_DIR}/fixtures/sine")

# Further arguments are passed to the test program.
function(_quor_register_test name)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${QUOR_TEST_DIR}")
  add_test(NAME ${name} COMMAND ${name} ${ARGN} WORKING_DIRECTORY "${QUOR_TEST_DIR}")
  set(seconds 1800)
  # The time CTest gives a program decides only on one that is stuck: the longest (the weighted
  # reports', about two minutes on a quiet machine) takes five times as long with every core
  # busy twice over by other work.
  if(QUOR_SANITIZE OR QUOR_SANITIZE_THREAD)
    # Under a sanitizer the report and view tests run many times slower (with full unwinding
    # on every allocation a printed report alone takes minutes; the weighted reports' program,
    # which prints some ninety reports, takes about 50 minutes in the address-sanitizer build
    # beside other tests), so every test gets more time.
    set(seconds 5400)
  endif()
  # Qt Test ends a test function after five minutes of its own accord; a wait for an outcome
  # may be longer on a busy machine, so a function gets the program's time.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUOR_SOURCE_DIR=${CMAKE_SOURCE_DIR};QUOR_BIN_DIR=${QUOR_BIN_DIR};QTEST_FUNCTION_TIMEOUT=${seconds}000"
    TIMEOUT ${seconds})
  if(QUOR_SANITIZE)
    # Full unwinding on allocation, so the suppressions can name the offscreen plugin. GLib's
    # slice allocator hands out pieces of slabs it caches per thread: a slab of a thread that
    # ends as the process ends reads as a leak, and a real leak of a piece hides in its slab.
    # With plain malloc for every piece (as GLib advises for memory checkers) each one is
    # tracked as it is.
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/lsan.supp:fast_unwind_on_malloc=0:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1"
      "G_SLICE=always-malloc")
  endif()
  if(QUOR_SANITIZE_THREAD)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "TSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/cmake/tsan.supp:halt_on_error=1")
  endif()
endfunction()

function(quor_add_gtest)
  if(NOT QUOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${T_NAME} PRIVATE QuorGuiTestMain)
  else()
    target_link_libraries(${T_NAME} PRIVATE QuorTestMain)
  endif()
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} QuorTestSupport GTest::gtest GTest::gmock)
  _quor_register_test(${T_NAME})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  set_property(TEST ${T_NAME} APPEND PROPERTY LABELS ${T_LABELS})
endfunction()

function(quor_add_qtest)
  if(NOT QUOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} QuorTestSupport Qt5::Test Qt5::Widgets)
  _quor_register_test(${T_NAME})
  if(NOT T_LABELS)
    set(T_LABELS gui)
  endif()
  set_property(TEST ${T_NAME} APPEND PROPERTY LABELS ${T_LABELS})
endfunction()

function(quor_use_sine_fixture name)
  if(TARGET ${name})
    add_dependencies(${name} QuorSineFixture)
    target_compile_definitions(${name} PRIVATE SINE_FIXTURE_DIR="${QUOR_SINE_FIXTURE_DIR}")
  endif()
endfunction()
