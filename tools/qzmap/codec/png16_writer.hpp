// The smallest PNG that holds 16-bit grayscale samples: signature, IHDR,
// one IDAT with the zlib-compressed rows (filter type 0), IEND. zlib does
// the compression and the chunk checksums.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qz::tool {

// samples: width x height values, row after row, top row first.
std::vector<std::uint8_t> writeGray16Png(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint16_t> samples);

}  // namespace qz::tool
