// qzmap import FILE MAP: a map from a picture of its levels, through
// QZProcessAfterLoadBMP, or from a file of its heights (the tool's own raw
// and 16-bit PNG exports, any picture of heights: codec/images.hpp's
// HeightPicture), whose levels and land mask the library derives
// (map/map_edits.hpp, levelsOfHeightsEdit).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "store/map_store.hpp"

namespace qz::tool {

struct ImportArgs {
  std::filesystem::path image;
  std::filesystem::path out;
  std::optional<std::int32_t> heightRange;  // default: defaultHeightRange()
  std::int32_t seaLevel = 128;
  MapWrite write;  // --force, --parents
  // Heights only: raw sample = height + offset (default 0); a picture's
  // samples 0 and its maximum (65535, or a PGM's own) stand for the heights
  // lowest and highest (default 0 and heightRange - 1); one sample per cell
  // instead of the whole grid with its border.
  std::optional<std::int32_t> offset;
  std::optional<std::int16_t> lowest, highest;
  bool cells = false;
};

// The height range of an imported map without --height-range: its larger
// side rounded up to a multiple of 256 (at least 256), so that its 256
// levels end exactly at the range and no imported level wraps when the
// map is inverted. A generated map's side is its own height range.
std::int32_t defaultHeightRange(std::int32_t rows, std::int32_t cols);

void runImport(const ImportArgs& args, std::ostream& out);

}  // namespace qz::tool
