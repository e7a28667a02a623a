#include "slope_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

namespace qz {
namespace {

// The angle as the double-precision formula gives it.
std::int32_t formulaAngle(std::uint64_t d) {
  return static_cast<std::int32_t>(
      std::floor(std::atan(std::sqrt(static_cast<double>(d))) * 57.29577951308232));
}

// Every sum of two squares up to `limit`: the values d can take.
std::set<std::uint64_t> sumsOfTwoSquares(std::uint64_t limit) {
  std::set<std::uint64_t> sums;
  for (std::uint64_t a = 0; a * a <= limit; ++a)
    for (std::uint64_t b = a; a * a + b * b <= limit; ++b) sums.insert(a * a + b * b);
  return sums;
}

TEST(SlopeTable, GivesTheKnownAngles) {
  struct Case { std::uint64_t d; std::int32_t angle; };
  for (auto [d, angle] : {Case{0, 0}, {1, 45}, {2, 54}, {4, 63}, {5, 65}, {8, 70},
                          {3282, 88}, {3283, 89}, {std::uint64_t{1} << 32, 89},
                          {std::uint64_t{65536} * 65536 * 2, 89}, {UINT64_MAX, 89}})
    EXPECT_EQ(slopeAngle(d), angle) << d;
}

// The formula runs on the platform's atan: glibc's natively, msvcrt's under
// Wine; both agree with the table for every d checked here.
TEST(SlopeTable, AgreesWithTheDoubleFormulaForEveryPossibleSquaredChange) {
  // Past the saturation at 3283 the formula is monotone and stays at 89 up to
  // the largest d (2 * 65536^2), so well beyond it plus the large ends suffice.
  std::set<std::uint64_t> cases = sumsOfTwoSquares(4 * 3283);
  const std::uint64_t large[] = {std::uint64_t{1} << 31, (std::uint64_t{1} << 32) - 1,
                                 std::uint64_t{1} << 32, std::uint64_t{65535} * 65535 * 2,
                                 std::uint64_t{65536} * 65536 * 2};
  cases.insert(std::begin(large), std::end(large));
  // d = 3, where double and x87 extended precision disagree, is not among them.
  for (std::uint64_t d : cases) ASSERT_EQ(slopeAngle(d), formulaAngle(d)) << "d = " << d;
}

TEST(SlopeTable, TableIsTheFormulasSmallestDForEachDegree) {
  std::uint64_t d = 0;
  for (std::int32_t degree = 1; degree <= kSteepestSlope; ++degree) {
    while (formulaAngle(d) < degree) ++d;
    EXPECT_EQ(kSlopeThresholds[degree - 1], d) << degree;
  }
}

}  // namespace
}  // namespace qz
