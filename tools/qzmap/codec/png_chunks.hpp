// PNG's framing: the signature and chunks (length, type, data, CRC-32 of
// type and data, integers big-endian), as the banded writer lays them out.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "codec/png_header.hpp"

namespace qz::png {

void appendSignature(std::vector<std::uint8_t>& out);
void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value);
void appendChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data);
// IHDR for a non-interlaced picture with filter method 0.
void appendHeaderChunk(std::vector<std::uint8_t>& out, const Header& header);

// A chunk whose data is appended to out in place: beginChunk appends a
// length to be filled in and the type and returns where the chunk starts;
// finishChunk fills in the length and appends the CRC of type and data.
std::size_t beginChunk(std::vector<std::uint8_t>& out, std::string_view type);
void finishChunk(std::vector<std::uint8_t>& out, std::size_t start);

}  // namespace qz::png
