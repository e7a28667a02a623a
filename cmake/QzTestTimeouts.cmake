# Every test ends: a test with no TIMEOUT of its own gets ctest's default
# from DartConfiguration.tcl, so a fault that makes a test wait (a reader on
# a FIFO nobody opens, a window that never shows) fails that test instead of
# stalling the whole run. tests/every_test_ends.py checks the result.
set(QZ_DEFAULT_TEST_TIMEOUT 300 CACHE STRING "Seconds a test may run when it sets no TIMEOUT of its own")
file(WRITE ${CMAKE_BINARY_DIR}/DartConfiguration.tcl "TimeOut: ${QZ_DEFAULT_TEST_TIMEOUT}\n")
