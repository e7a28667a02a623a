/*
 * Checks the mapping from a level and a sea level to a band's colour, and the darkening of a
 * colour by a given amount. The edge table holds offsets from the sea, and the first test adds
 * them to several sea levels to show that only the difference matters. Later tests cover extreme
 * differences, the colour values themselves and subtraction that stops at zero.
 */
#include "band_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace qz {
namespace {

struct BandCase {
  std::int64_t aboveSea;  // q - seaLevel
  Rgb colour;
};

// Both ends of every band, as offsets from the sea level.
constexpr BandCase kBandEdges[] = {
    {30000, band::kSnow},    {200, band::kSnow},      {199, band::kOlive},
    {160, band::kOlive},     {159, band::kHighGreen}, {120, band::kHighGreen},
    {119, band::kForest},    {80, band::kForest},     {79, band::kMeadow},
    {40, band::kMeadow},     {39, band::kShore},      {1, band::kShore},
    {0, band::kShallows},    {-40, band::kShallows},  {-41, band::kOffshore},
    {-80, band::kOffshore},  {-81, band::kDeep},      {-120, band::kDeep},
    {-121, band::kAbyss},    {-30000, band::kAbyss}};

TEST(BandTable, EveryBandEndsWhereTheTableSays) {
  for (std::int32_t sea : {0, 100, -1, -5000, 255})
    for (auto [above, colour] : kBandEdges)
      EXPECT_EQ(bandColour(static_cast<std::int32_t>(sea + above), sea), colour)
          << "sea " << sea << " q - sea " << above;
}

TEST(BandTable, SeaLevelIsSigned) {
  // 4294967295 as a signed argument is -1.
  const auto sea = static_cast<std::int32_t>(std::uint32_t{4294967295u});
  // Sea at -1 puts level 0 one step above it, hence shore; read as unsigned, the sea would lie far
  // above every level here.
  EXPECT_EQ(bandColour(0, sea), band::kShore);
  EXPECT_EQ(bandColour(-41, sea), band::kShallows);
  EXPECT_EQ(bandColour(-42, sea), band::kOffshore);
}

TEST(BandTable, ExtremeSeaLevelsDoNotWrapAround) {
  EXPECT_EQ(bandColour(32768, INT32_MAX), band::kAbyss);
  EXPECT_EQ(bandColour(-32768, INT32_MIN), band::kSnow);
  // This difference is -4294967295; in 32 bits it would wrap to 1 and give the shore colour.
  EXPECT_EQ(bandColour(INT32_MIN, INT32_MAX), band::kAbyss);
}

TEST(BandTable, PackedFormsMatchTheChannels) {
  // Red in the low byte, blue in the high byte.
  struct Packed { Rgb colour; std::uint32_t packed; };
  for (auto [colour, packed] :
       {Packed{band::kSnow, 0xFFFFFF}, {band::kOlive, 0x006666}, {band::kHighGreen, 0x009966},
        {band::kForest, 0x009900}, {band::kMeadow, 0x00CC00}, {band::kShore, 0x00CCFF},
        {band::kAbyss, 0x660000}, {band::kDeep, 0x990000}, {band::kOffshore, 0xCC0000},
        {band::kShallows, 0xFF0000}})
    EXPECT_EQ(colour.red | colour.green << 8 | colour.blue << 16, packed);
}

TEST(BandTable, ShadingLowersEveryChannelAndStopsAtZero) {
  EXPECT_EQ(shaded(band::kShore, 0), band::kShore);
  // Shore is 255, 204, 0: the first two lose 63, and blue stays at 0 instead of wrapping.
  EXPECT_EQ(shaded(band::kShore, 63), (Rgb{192, 141, 0}));
  EXPECT_EQ(shaded(band::kAbyss, 89), (Rgb{0, 0, 13}));
  EXPECT_EQ(shaded(Rgb{89, 90, 0}, 89), (Rgb{0, 1, 0}));
  EXPECT_EQ(shaded(Rgb{10, 0, 255}, 45), (Rgb{0, 0, 210}));
}

}  // namespace
}  // namespace qz
