// PNG's five row filters (filter method 0) and the adaptive choice among
// them: the one part of the format the banded writer does itself.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qz::png {

// The filter types as a row's first byte names them; Adaptive picks one of
// the five for each row.
enum class RowFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4, Adaptive = 5 };

inline constexpr std::array<RowFilter, 6> kEveryRowFilter{RowFilter::None,    RowFilter::Sub,
                                                          RowFilter::Up,      RowFilter::Average,
                                                          RowFilter::Paeth,   RowFilter::Adaptive};
const char* filterName(RowFilter filter);

// Filters one row of PNG bytes. prev is the row above as it is in the
// picture (all zeros above the first row), pixelBytes the distance to the
// byte of the same sample one pixel to the left (at least 1). out gets
// 1 + cur.size() bytes: the filter type, then the filtered bytes.
// Adaptive chooses, as libpng and the PNG format suggest, the filter
// whose bytes taken as signed have the smallest sum of magnitudes (the lower
// type on a tie); scratch holds its trials.
class RowFilterer {
 public:
  RowFilterer(RowFilter filter, std::size_t rowBytes, unsigned pixelBytes);
  void filter(std::span<const std::uint8_t> prev, std::span<const std::uint8_t> cur, std::uint8_t* out);

 private:
  RowFilter filter_;
  unsigned pixelBytes_;
  std::vector<std::uint8_t> trial_;  // one row of the type being tried (Adaptive)
};

}  // namespace qz::png
