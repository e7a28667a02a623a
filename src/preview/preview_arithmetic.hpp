// The exact integer rules behind every number the preview sends: preview
// levels, quad levels, slopes, scene coordinates and the exaggerated y.
// Nothing here uses floating-point arithmetic, so the caller's x87 and MXCSR
// modes cannot change a result.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "bit_cast.hpp"
#include "map_model.hpp"

namespace qz {

// sample / heightScale rounded half to even; heightScale != 0. The result
// lies within -32768..32768: it is not reduced to a level byte.
constexpr std::int32_t previewLevel(std::int16_t sample, std::int32_t scale) {
  return static_cast<std::int32_t>(roundHalfEvenDiv(sample, scale));
}

// The rounded mean of a quad's four corner levels.
constexpr std::int32_t quadLevel(std::int32_t a, std::int32_t b, std::int32_t c,
                                 std::int32_t d) {
  return static_cast<std::int32_t>(
      roundHalfEvenDiv(std::int64_t{a} + b + c + std::int64_t{d}, 4));
}

// d = (C - A)^2 + (B - A)^2, up to 2 * 65536^2: exact in 64 bits.
constexpr std::uint64_t squaredSlope(std::int32_t a, std::int32_t b, std::int32_t c) {
  const std::int64_t alongRows = std::int64_t{c} - a;
  const std::int64_t alongCols = std::int64_t{b} - a;
  return static_cast<std::uint64_t>(alongRows * alongRows + alongCols * alongCols);
}

// round(rows / 2 - r): x of sample row r.
constexpr std::int32_t rowX(std::int32_t rows, std::int64_t r) {
  return static_cast<std::int32_t>(roundHalfEvenDiv(std::int64_t{rows} - 2 * r, 2));
}

// round(c - cols / 2): z of sample column c.
constexpr std::int32_t columnZ(std::int32_t cols, std::int64_t c) {
  return static_cast<std::int32_t>(roundHalfEvenDiv(2 * c - cols, 2));
}

constexpr std::int32_t saturateToInt32(std::int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(v);
}

// A finite single-precision value exactly: significand x 2^exponent.
struct ExactFloat {
  std::int64_t significand;  // |significand| < 2^24
  std::int32_t exponent;     // -149 .. 104
};

// The exact value of f, or nothing for an infinity or a NaN. Reads the bits
// only, so no floating-point operation touches f.
constexpr std::optional<ExactFloat> exactValue(float f) {
  const std::uint32_t bits = qz::bitCast<std::uint32_t>(f);
  const std::int32_t biased = static_cast<std::int32_t>((bits >> 23) & 0xFF);
  if (biased == 0xFF) return std::nullopt;
  const std::int64_t fraction = bits & 0x7FFFFF;
  const std::int64_t magnitude = biased ? fraction | 0x800000 : fraction;  // subnormal: no 1.
  return ExactFloat{(bits >> 31) ? -magnitude : magnitude, biased ? biased - 150 : -149};
}

// round(level x factor) half to even from the exact product, saturated to
// the signed 32-bit range.
constexpr std::int32_t scaledY(std::int32_t level, ExactFloat factor) {
  const std::int64_t product = std::int64_t{level} * factor.significand;  // |.| < 2^40
  if (product == 0) return 0;
  if (factor.exponent >= 0) {
    if (factor.exponent >= 31) return product > 0 ? INT32_MAX : INT32_MIN;
    const std::int64_t limit = std::int64_t{1} << (31 - factor.exponent);
    if (product >= limit) return INT32_MAX;
    if (product < -limit) return INT32_MIN;
    return static_cast<std::int32_t>(product * (std::int64_t{1} << factor.exponent));
  }
  // |product| < 2^40, so below 2^-42 the value is smaller than one half.
  if (factor.exponent < -42) return 0;
  return saturateToInt32(roundHalfEvenDiv(product, std::int64_t{1} << -factor.exponent));
}

}  // namespace qz
