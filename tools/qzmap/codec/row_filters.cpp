/*
 * Replaces the bytes of a picture's row by their differences from a prediction made out of
 * neighbouring bytes, which tends to deflate better. Differences wrap modulo 256, so a decoder can
 * add the prediction back exactly. Predictions read the unfiltered rows, not the output.
 * RowFilterer applies one fixed type, or tries all five and keeps the cheapest; those trials
 * overwrite a buffer in the object, so one adaptive RowFilterer must not be used by two threads at
 * once.
 */
#include "codec/row_filters.hpp"

#include <cstdlib>
#include <cstring>

namespace qz::png {
namespace {

// Picks whichever of left (a), up (b) and upper left (c) is nearest to a + b - c. For 10, 20 and
// 15 the estimate is 15 and the distances are 5, 5 and 0, so c wins. Ties go to a, then b; a
// decoder uses the same order, so changing it would corrupt pictures.
std::uint8_t paethPredictor(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return std::uint8_t(a);
  return std::uint8_t(pb <= pc ? b : c);
}

// out[i] = cur[i] - prediction(left, up, upper left), bytes left of the
// first pixel taken as zero.
void filterBytes(RowFilter type, unsigned bpp, const std::uint8_t* prev, const std::uint8_t* cur,
                 std::size_t n, std::uint8_t* out) {
  // The bytes of the first pixel have no left neighbour. The clamp keeps their loops inside a row
  // shorter than bpp, and the loops that start at bpp then do not run.
  const std::size_t lead = bpp < n ? bpp : n;
  switch (type) {
    case RowFilter::None:
      std::memcpy(out, cur, n);
      return;
    case RowFilter::Sub:
      std::memcpy(out, cur, lead);
      for (std::size_t i = bpp; i < n; ++i) out[i] = std::uint8_t(cur[i] - cur[i - bpp]);
      return;
    case RowFilter::Up:
      for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(cur[i] - prev[i]);
      return;
    case RowFilter::Average:
      for (std::size_t i = 0; i < lead; ++i) out[i] = std::uint8_t(cur[i] - (prev[i] >> 1));
      for (std::size_t i = bpp; i < n; ++i) {
        // The sum needs more than 8 bits: 200 and 100 average to 150, while a sum cut to a byte
        // would give 44 / 2 = 22.
        out[i] = std::uint8_t(cur[i] - ((unsigned(cur[i - bpp]) + prev[i]) >> 1));
      }
      return;
    case RowFilter::Paeth:
      // With left and upper left both zero the Paeth prediction is the byte above, so this matches
      // Up.
      for (std::size_t i = 0; i < lead; ++i) out[i] = std::uint8_t(cur[i] - prev[i]);
      for (std::size_t i = bpp; i < n; ++i) {
        out[i] = std::uint8_t(cur[i] - paethPredictor(cur[i - bpp], prev[i], prev[i - bpp]));
      }
      return;
    case RowFilter::Adaptive:
      break;
  }
  std::abort();  // Adaptive is a choice among the five, not a type
}

// The heuristic's cost of a filtered row: its bytes as signed magnitudes.
std::uint64_t signedMagnitude(const std::uint8_t* bytes, std::size_t n) {
  std::uint64_t sum = 0;
  // 255 stands for -1 and costs 1; 128 costs the most, 128.
  for (std::size_t i = 0; i < n; ++i) sum += bytes[i] < 128 ? bytes[i] : 256u - bytes[i];
  return sum;
}

}  // namespace

const char* filterName(RowFilter filter) {
  // Indexed by the enum's value, so the names must stay in the order of RowFilter.
  static constexpr const char* kNames[] = {"none", "sub", "up", "average", "paeth", "adaptive"};
  return kNames[std::size_t(filter)];
}

RowFilterer::RowFilterer(RowFilter filter, std::size_t rowBytes, unsigned pixelBytes)
    : filter_(filter), pixelBytes_(pixelBytes) {
  // filter writes cur.size() bytes into this buffer in adaptive mode, so rowBytes must be at least
  // the length of the rows passed later.
  if (filter_ == RowFilter::Adaptive) trial_.resize(rowBytes);
}

void RowFilterer::filter(std::span<const std::uint8_t> prev, std::span<const std::uint8_t> cur,
                         std::uint8_t* out) {
  const std::size_t n = cur.size();
  if (filter_ != RowFilter::Adaptive) {
    out[0] = std::uint8_t(filter_);
    filterBytes(filter_, pixelBytes_, prev.data(), cur.data(), n, out + 1);
    return;
  }
  // The best so far stays in out; each other type is tried in trial_.
  out[0] = std::uint8_t(RowFilter::None);
  filterBytes(RowFilter::None, pixelBytes_, prev.data(), cur.data(), n, out + 1);
  std::uint64_t best = signedMagnitude(out + 1, n);
  for (const RowFilter type : {RowFilter::Sub, RowFilter::Up, RowFilter::Average, RowFilter::Paeth}) {
    filterBytes(type, pixelBytes_, prev.data(), cur.data(), n, trial_.data());
    const std::uint64_t cost = signedMagnitude(trial_.data(), n);
    if (cost < best) {
      best = cost;
      out[0] = std::uint8_t(type);
      std::memcpy(out + 1, trial_.data(), n);
    }
  }
}

}  // namespace qz::png
