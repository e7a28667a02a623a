// The instruction sets the generator's hot loops are written for, and the
// widest one this CPU runs. The library is built for plain SSE2 (i686 DLL)
// or x86-64; wider code is only ever entered after asking the CPU.
#pragma once

#include <cstdint>
#include <span>

namespace qz {

enum class SimdLevel : std::uint8_t { scalar, sse2, avx2 };

// Every level, narrowest first.
inline constexpr SimdLevel kSimdLevels[] = {SimdLevel::scalar, SimdLevel::sse2,
                                            SimdLevel::avx2};

bool simdLevelSupported(SimdLevel level);

// The widest supported level, detected once.
SimdLevel bestSimdLevel();

const char* simdLevelName(SimdLevel level);

}  // namespace qz
