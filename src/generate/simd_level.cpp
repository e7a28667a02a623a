#include "simd_level.hpp"

namespace qz {

bool simdLevelSupported(SimdLevel level) {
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

SimdLevel bestSimdLevel() {
  static const SimdLevel best =
      simdLevelSupported(SimdLevel::avx2) ? SimdLevel::avx2 : SimdLevel::sse2;
  return best;
}

const char* simdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::scalar: return "scalar";
    case SimdLevel::sse2: return "sse2";
    case SimdLevel::avx2: return "avx2";
  }
  return "?";
}

}  // namespace qz
