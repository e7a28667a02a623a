# The shipped 64-bit DLL's tree: clang and lld for x86-64 mingw-w64.
set(QZ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/clang-mingw.cmake)
