# The shipped DLL's compiler: clang for the mingw-w64 triple the including
# toolchain file names in QZ_MINGW_TRIPLE, linked by lld, which writes a
# full PDB (every function, its lines, x86 frame data) from clang's
# CodeView. mingw-w64's headers and import libraries come from Debian's
# cross toolchain, as do the C++ headers and libgcc of its win32 thread
# model, which has no winpthreads: clang does not find that GCC on its own
# (its version folder is named 12-win32), so the folder is given here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${QZ_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${QZ_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${QZ_MINGW_TRIPLE}-windres)
execute_process(COMMAND ${QZ_MINGW_TRIPLE}-gcc-win32 -print-libgcc-file-name
                OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(QZ_MINGW_GCC_DIR ${libgcc} DIRECTORY)
set(cxx_headers ${QZ_MINGW_GCC_DIR}/include/c++)
# Searched before clang's own guesses (which name no folder that holds
# these headers), whatever CMAKE_CXX_FLAGS a build is given.
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
    ${cxx_headers} ${cxx_headers}/${QZ_MINGW_TRIPLE} ${cxx_headers}/backward)
set(linker_flags "-fuse-ld=lld -L${QZ_MINGW_GCC_DIR}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT ${linker_flags})
set(CMAKE_EXE_LINKER_FLAGS_INIT ${linker_flags})
set(CMAKE_FIND_ROOT_PATH /usr/${QZ_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
