# What every mingw-w64 cross build shares, for the triple the including
# toolchain file names in QZ_MINGW_TRIPLE and the thread model in
# QZ_MINGW_THREADS. The posix model (the default) gives std::mutex, which
# GoogleTest needs, and links winpthreads statically into every program;
# the win32 model, which the shipped DLL's tree uses, has no winpthreads.
# Test programs run under the Wine loader in QZ_WINE_LOADER.
if(NOT QZ_MINGW_THREADS)
  set(QZ_MINGW_THREADS posix)
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${QZ_MINGW_TRIPLE}-gcc-${QZ_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${QZ_MINGW_TRIPLE}-g++-${QZ_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${QZ_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QZ_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${QZ_WINE_LOADER})
