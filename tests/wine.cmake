# Running the Win32 test executables under Wine from CTest: a private prefix
# in the build folder, a private Xvfb display, and fixtures that bring both up
# and down around the tests. quorvel_wine_gtest(target) registers a gtest
# executable; tests/e2e uses QUORVEL_WINE_ENV and the same fixtures.
find_program(WINE_EXECUTABLE wine REQUIRED)
find_program(XVFB_EXECUTABLE Xvfb REQUIRED)

set(WINE_TEST_PREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "WINEPREFIX used by ctest")
# Each build folder gets its own display, so that parallel builds on one
# machine (several helpers, several build folders) never share a desktop.
string(MD5 _display_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_display_hash}" 0 3 _display_hex)
math(EXPR _display_default "100 + (0x${_display_hex} % 800)")
set(QUORVEL_TEST_DISPLAY ${_display_default} CACHE STRING "X display number of the Win32 tests")

set(QUORVEL_WINE_ENV_SCRIPT ${CMAKE_SOURCE_DIR}/tests/wine-test-env.sh)
set(QUORVEL_WINE_ENV
    "WINEPREFIX=${WINE_TEST_PREFIX};WINEARCH=win32;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;DISPLAY=:${QUORVEL_TEST_DISPLAY}")
# Prepended to every test command that is a target, and used by the gtest
# discovery that runs before any fixture (hence WINEARCH and the prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${WINE_TEST_PREFIX} WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
        DISPLAY=:${QUORVEL_TEST_DISPLAY} ${QUORVEL_WINE_ENV_SCRIPT} run)

enable_testing()
# Order matters: Xvfb first, then the wineserver bound to its display; the
# server goes before the display. All their stdio goes to /dev/null, else a
# ctest pipe is held open by them.
add_test(NAME xvfb_up COMMAND sh -c [=[
  if [ -f xvfb.pid ] && kill -0 "$(cat xvfb.pid)" 2>/dev/null; then kill "$(cat xvfb.pid)"; sleep 0.2; fi
  "$2" ":$1" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 & echo $! > xvfb.pid
  for i in $(seq 50); do xdpyinfo -display ":$1" >/dev/null 2>&1 && exit 0; sleep 0.1; done
  echo "Xvfb :$1 did not start"; exit 1]=]
  sh ${QUORVEL_TEST_DISPLAY} ${XVFB_EXECUTABLE})
add_test(NAME xvfb_down COMMAND sh -c [=[[ -f xvfb.pid ] && kill "$(cat xvfb.pid)"; rm -f xvfb.pid]=])
add_test(NAME wine_up COMMAND ${QUORVEL_WINE_ENV_SCRIPT} up)
add_test(NAME wine_down COMMAND ${QUORVEL_WINE_ENV_SCRIPT} down)
set_tests_properties(xvfb_up PROPERTIES FIXTURES_SETUP xvfb WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(xvfb_down PROPERTIES FIXTURES_CLEANUP xvfb WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(wine_up PROPERTIES FIXTURES_SETUP wine FIXTURES_REQUIRED xvfb
                     ENVIRONMENT "${QUORVEL_WINE_ENV}" TIMEOUT 120)
set_tests_properties(wine_down PROPERTIES FIXTURES_CLEANUP wine FIXTURES_REQUIRED xvfb
                     ENVIRONMENT "${QUORVEL_WINE_ENV}")

# The unit tests share one prefix and one desktop (registry, focus): they run
# one at a time; tests that install things use copies of their own. The
# emulator carries the environment; "wine" brings "xvfb" with it (no list
# values here: the discovery script would split them). Parameterised cases
# are named by their index: printed values hold pointers, which differ from
# run to run and, cut short, can give two cases the same name.
function(quorvel_wine_gtest target)
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
    PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine_test_prefix TIMEOUT 120)
endfunction()
