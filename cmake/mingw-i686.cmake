# Cross build for 32-bit Windows with mingw-w64; test programs run under Wine.
set(QZ_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(QZ_WINE_LOADER wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-cross.cmake)
