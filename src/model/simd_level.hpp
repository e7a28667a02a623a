// The instruction sets the hot loops are written for, and the widest one
// this CPU runs. The library is built for plain SSE2 (i686 DLL) or x86-64,
// where SSE2 is the floor; wider code is only ever entered after asking the
// CPU. Every kernel takes the level it may use, so tests run each level's
// code, the scalar one included, on any machine that has it.
#pragma once

#include <cstdint>

namespace qz {

enum class SimdLevel : std::uint8_t { scalar, sse2, avx2 };

// Every level, narrowest first.
inline constexpr SimdLevel kSimdLevels[] = {SimdLevel::scalar, SimdLevel::sse2,
                                            SimdLevel::avx2};

inline bool simdLevelSupported(SimdLevel level) {
  switch (level) {
    case SimdLevel::scalar:
      return true;
    case SimdLevel::sse2:
      // The x86-64 baseline; the i686 build is compiled with -msse2, so it
      // cannot even start on a CPU without it.
      return true;
    case SimdLevel::avx2:
      // libgcc's check includes the OS saving the YMM state (XGETBV).
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
  }
  return false;
}

// The widest supported level, detected once.
inline SimdLevel bestSimdLevel() {
  static const SimdLevel best =
      simdLevelSupported(SimdLevel::avx2) ? SimdLevel::avx2 : SimdLevel::sse2;
  return best;
}

inline const char* simdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::scalar: return "scalar";
    case SimdLevel::sse2: return "sse2";
    case SimdLevel::avx2: return "avx2";
  }
  return "?";
}

}  // namespace qz
