// A stand-in for QZRandomMapFuncs.dll with only two of its seven exports,
// each of which ends the process with status 98 when called: a job that
// needs a missing export must be refused before the library is called and
// before anything is written.
#include <windows.h>

#include <cstdint>

extern "C" {

__stdcall void QZInvertHeightMap(std::int16_t*, std::uint8_t*, std::uint8_t*, std::int32_t,
                                 std::int32_t, std::int32_t, std::uint32_t) {
  ExitProcess(98);
}

__stdcall void QZMoveSeaLevel(std::uint8_t*, const std::uint8_t*, std::int32_t, std::int32_t,
                              std::uint32_t) {
  ExitProcess(98);
}

}  // extern "C"
