# The shipped 32-bit DLL's tree: mingw-w64's win32 thread model, whose
# runtime brings no winpthreads into a host's process.
set(QZ_MINGW_THREADS win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)
