// Tests that run once per instruction-set level. Every level is an instance,
// so a level this CPU lacks shows up as skipped rather than silently absent.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "simd_level.hpp"

namespace qz {

class PerSimdLevel : public testing::TestWithParam<SimdLevel> {
 protected:
  void SetUp() override {
    if (!simdLevelSupported(GetParam()))
      GTEST_SKIP() << simdLevelName(GetParam()) << " is not supported by this CPU";
  }
};

inline std::string simdLevelTestName(const testing::TestParamInfo<SimdLevel>& info) {
  return simdLevelName(info.param);
}

}  // namespace qz

// Instantiates the tests of `suite` (derived from PerSimdLevel) for every level.
#define QZ_INSTANTIATE_FOR_EVERY_SIMD_LEVEL(suite)                                  \
  INSTANTIATE_TEST_SUITE_P(EveryLevel, suite, testing::ValuesIn(::qz::kSimdLevels), \
                           ::qz::simdLevelTestName)
