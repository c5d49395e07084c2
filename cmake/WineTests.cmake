# Tests of the Windows build run under Wine, in a prefix of the build tree's
# own. Every Windows executable registered with add_test runs through the
# emulator below; tests that run wine themselves use KELVORAN_WINE_ENV.
find_program(KELVORAN_WINE wine REQUIRED)
find_program(KELVORAN_WINEBOOT wineboot REQUIRED)
find_program(KELVORAN_WINESERVER wineserver REQUIRED)

# The prefix is a Windows of the tree's own architecture: a 32-bit one for
# the x86 tree, as an older host has, and a 64-bit one, which also runs
# 32-bit programs, for the x64 tree. Wine would otherwise make a 64-bit
# prefix wherever wine64 is installed.
set(KELVORAN_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
if(KELVORAN_WINDOWS_ARCH STREQUAL "x64")
  set(KELVORAN_WINEARCH win64)
else()
  set(KELVORAN_WINEARCH win32)
endif()
set(KELVORAN_WINE_ENV WINEPREFIX=${KELVORAN_WINEPREFIX} WINEARCH=${KELVORAN_WINEARCH} WINEDEBUG=-all)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${KELVORAN_WINE_ENV} ${KELVORAN_WINE})

# Creating the prefix takes several seconds; doing it once, with its output
# kept away from the test logs, keeps that cost out of the first test.
# Wine's background server inherits the output of whoever starts it, so it is
# stopped explicitly when the Windows tests are done.
function(kelvoran_add_wine_fixture)
  # The environment goes outside the shell: KELVORAN_WINE_ENV is a list, and
  # inside the shell's text its separator would end the command there, and
  # wine would quietly use the user's own prefix. The start fails unless the
  # build tree's prefix exists afterwards.
  add_test(NAME wine.prefix.start
    COMMAND ${CMAKE_COMMAND} -E env ${KELVORAN_WINE_ENV}
            sh -c "\"$0\" -i >/dev/null 2>&1 </dev/null && test -d \"$WINEPREFIX/drive_c/windows/system32\""
            ${KELVORAN_WINEBOOT})
  set_tests_properties(wine.prefix.start PROPERTIES FIXTURES_SETUP wine)
  add_test(NAME wine.prefix.stop
    COMMAND ${CMAKE_COMMAND} -E env ${KELVORAN_WINE_ENV}
            sh -c "\"$0\" -k >/dev/null 2>&1 || true" ${KELVORAN_WINESERVER})
  set_tests_properties(wine.prefix.stop PROPERTIES FIXTURES_CLEANUP wine)
endfunction()

# Marks tests as needing the prefix; they share one wineserver, so they run
# one at a time.
function(kelvoran_wine_tests)
  set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine-prefix)
endfunction()
