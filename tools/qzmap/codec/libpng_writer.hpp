// The PNG writer for small pictures: libpng with the same filter, level and
// strategy as the banded writer.
#pragma once

#include <cstdint>
#include <vector>

#include "codec/png_encoder.hpp"
#include "codec/png_rows.hpp"

namespace qz::png {

std::vector<std::uint8_t> writeWithLibpng(const PngRows& rows, const EncodeOptions& options);

// zlib's numbers for an option.
int zlibStrategy(DeflateStrategy strategy);

}  // namespace qz::png
