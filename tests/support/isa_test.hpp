// Tests that run once per instruction set. Every one is an instance, so
// one this CPU lacks shows up as skipped rather than silently absent.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "isa.hpp"

namespace qz {

class PerIsa : public testing::TestWithParam<Isa> {
 protected:
  void SetUp() override {
    if (!isaSupported(GetParam()))
      GTEST_SKIP() << isaName(GetParam()) << " is not supported by this CPU";
  }
};

inline std::string isaTestName(const testing::TestParamInfo<Isa>& info) {
  return isaName(info.param);
}

}  // namespace qz

// Instantiates the tests of `suite` (derived from PerIsa) for every instruction set.
#define QZ_INSTANTIATE_FOR_EVERY_ISA(suite)                                    \
  INSTANTIATE_TEST_SUITE_P(EveryIsa, suite, testing::ValuesIn(::qz::kIsas), \
                           ::qz::isaTestName)
