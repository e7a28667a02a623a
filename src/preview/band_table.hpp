// The ten colour bands of the relief, chosen by a quad's level relative to
// the sea level.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qz {

struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

namespace band {
inline constexpr Rgb kSnow{255, 255, 255};
inline constexpr Rgb kOlive{102, 102, 0};
inline constexpr Rgb kHighGreen{102, 153, 0};
inline constexpr Rgb kForest{0, 153, 0};
inline constexpr Rgb kMeadow{0, 204, 0};
inline constexpr Rgb kShore{255, 204, 0};
inline constexpr Rgb kAbyss{0, 0, 102};
inline constexpr Rgb kDeep{0, 0, 153};
inline constexpr Rgb kOffshore{0, 0, 204};
inline constexpr Rgb kShallows{0, 0, 255};
}  // namespace band

// The bands by q - seaLevel, lowest first, each with the lowest difference
// it takes; the first takes every difference below the second's. These are
// the band table's thresholds, written once: bandColour and the preview's
// colour tables both read them here.
struct BandFrom {
  std::int64_t lowestStep;
  Rgb colour;
};

inline constexpr std::array<BandFrom, 10> kBandsFromBelow{{{INT64_MIN, band::kAbyss},
                                                           {-120, band::kDeep},
                                                           {-80, band::kOffshore},
                                                           {-40, band::kShallows},
                                                           {1, band::kShore},
                                                           {40, band::kMeadow},
                                                           {80, band::kForest},
                                                           {120, band::kHighGreen},
                                                           {160, band::kOlive},
                                                           {200, band::kSnow}}};

// The colour of the highest band whose lowest difference q - seaLevel
// reaches. The difference is formed exactly in 64 bits, so a seaLevel near
// either end of the 32-bit range cannot wrap around into another band.
constexpr Rgb bandColour(std::int32_t quadLevel, std::int32_t seaLevel) {
  const std::int64_t above = std::int64_t{quadLevel} - seaLevel;
  std::size_t i = kBandsFromBelow.size() - 1;
  while (above < kBandsFromBelow[i].lowestStep) --i;
  return kBandsFromBelow[i].colour;
}

// Each channel lowered by the slope angle, never below 0.
constexpr Rgb shaded(Rgb colour, std::int32_t slopeAngle) {
  const auto lower = [slopeAngle](std::uint8_t v) {
    return static_cast<std::uint8_t>(v > slopeAngle ? v - slopeAngle : 0);
  };
  return {lower(colour.red), lower(colour.green), lower(colour.blue)};
}

}  // namespace qz
