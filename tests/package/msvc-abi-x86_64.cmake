# A project built for the MSVC ABI on x64 (clang as Visual Studio's cl would
# build it), enough for CMake to configure one: there is no MSVC runtime to
# link a test program against, so the compiler is taken as working.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
set(CMAKE_C_COMPILER_WORKS TRUE)
