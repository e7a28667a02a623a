// The ten colour bands of the relief, chosen by a quad's level relative to
// the sea level.
#pragma once

#include <array>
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

// The first band whose test holds. The difference q - seaLevel is formed
// exactly in 64 bits, so a seaLevel near either end of the 32-bit range
// cannot wrap around into another band.
constexpr Rgb bandColour(std::int32_t quadLevel, std::int32_t seaLevel) {
  const std::int64_t above = std::int64_t{quadLevel} - seaLevel;
  if (above >= 200) return band::kSnow;
  if (above >= 160) return band::kOlive;
  if (above >= 120) return band::kHighGreen;
  if (above >= 80) return band::kForest;
  if (above >= 40) return band::kMeadow;
  if (above > 0) return band::kShore;
  if (above < -120) return band::kAbyss;
  if (above < -80) return band::kDeep;
  if (above < -40) return band::kOffshore;
  return band::kShallows;
}

// Each channel lowered by the slope angle, never below 0.
constexpr Rgb shaded(Rgb colour, std::int32_t slopeAngle) {
  const auto lower = [slopeAngle](std::uint8_t v) {
    return static_cast<std::uint8_t>(v > slopeAngle ? v - slopeAngle : 0);
  };
  return {lower(colour.red), lower(colour.green), lower(colour.blue)};
}

}  // namespace qz
