# Cross build for 64-bit Windows with mingw-w64; test programs run under
# Wine's 64-bit loader (Debian's wine64), which the wine wrapper would pick
# for them too, named here so a missing wine64 fails at the first test.
set(QZ_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QZ_WINE_LOADER /usr/lib/wine/wine64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
