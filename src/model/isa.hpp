// The instruction sets the hot loops are written for, and the widest one
// this CPU runs. The library is built for plain SSE2 (i686 DLL) or x86-64,
// where SSE2 is the floor; wider code is only ever entered after asking the
// CPU. WebAssembly has no such question: its build chooses at compile time,
// and runs the SSE2 kernels on SIMD128 (emscripten maps <emmintrin.h> onto
// it) when built with -msimd128, and has no AVX2 kernels at all. Every
// kernel takes the instruction set it may use, so tests run each one's
// code, the scalar one included, on any machine that has it.
#pragma once

#include <cstdint>

#if defined(__wasm__)
#define QZ_HAS_AVX2_KERNELS 0
#else
#define QZ_HAS_AVX2_KERNELS 1
#endif

namespace qz {

enum class Isa : std::uint8_t { scalar, sse2, avx2 };

// Every instruction set, narrowest first.
inline constexpr Isa kIsas[] = {Isa::scalar, Isa::sse2, Isa::avx2};

inline bool isaSupported(Isa isa) {
  switch (isa) {
    case Isa::scalar:
      return true;
#if defined(__wasm__)
    case Isa::sse2:
#if defined(__wasm_simd128__)
      return true;
#else
      return false;
#endif
    case Isa::avx2:
      return false;
#else
    case Isa::sse2:
      // The x86-64 baseline; the i686 build is compiled with -msse2, so it
      // cannot even start on a CPU without it.
      return true;
    case Isa::avx2:
      // libgcc's check includes the OS saving the YMM state (XGETBV).
      __builtin_cpu_init();
      return __builtin_cpu_supports("avx2");
#endif
  }
  return false;
}

// The widest supported instruction set, detected once.
inline Isa bestIsa() {
  static const Isa best = isaSupported(Isa::avx2)   ? Isa::avx2
                          : isaSupported(Isa::sse2) ? Isa::sse2
                                                    : Isa::scalar;
  return best;
}

inline const char* isaName(Isa isa) {
  switch (isa) {
    case Isa::scalar: return "scalar";
    case Isa::sse2: return "sse2";
    case Isa::avx2: return "avx2";
  }
  return "?";
}

}  // namespace qz
