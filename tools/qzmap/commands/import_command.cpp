/*
 * Makes a new map from one file, by one of two paths, and saves it. Raw files and pictures of
 * heights are shifted or scaled into the map's grid, and levelsOfHeightsEdit then derives the rest
 * from it; other pictures become the map's levels, and QZProcessAfterLoadBMP is called on the
 * arrays. runImport checks the sea level, a given height range and the target before it reads the
 * file. It opens the target only when the map is complete in memory, so a file that cannot be
 * converted never gets that far.
 */
#include "commands/import_command.hpp"

#include <algorithm>
#include <iostream>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "map/height_census.hpp"
#include "map/map_data.hpp"
#include "map/map_edits.hpp"
#include "platform/paths.hpp"
#include "platform/qz_library.hpp"
#include "qz/map_rules.h"
#include "store/file_io.hpp"
#include "store/map_store.hpp"
#include "store/picture_files.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// A picture's side is a bad file, not a bad command line.
void checkSide(std::int64_t side, const std::string& file, const char* what) {
  if (const auto problem = sideProblem(side)) {
    throw ToolError(file, std::string(what) + " " + std::to_string(side) + " " + *problem);
  }
}

bool isRawFile(const std::filesystem::path& file) {
  const std::string extension = lowerExtension(file);
  return extension == ".r16" || extension == ".raw";
}

// 16-bit samples as read, before they become heights.
struct HeightSamples {
  std::int32_t width = 0, height = 0;
  std::vector<std::uint16_t> samples;
  // Raw samples keep the default; rawHeights shifts by an offset and does not read it.
  std::uint16_t maxSample = 65535;  // a picture's: its samples' span
  const char* ignored = nullptr;    // what the picture held besides them
};

// A raw file has no header: its samples make a square, (n+1)^2 for the
// grid of an n x n map (n^2 with --cells).
HeightSamples readRawSamples(const std::filesystem::path& path) {
  const std::string file = displayName(path);
  const auto bytes = readFileAtMost(path, 2 * std::uint64_t(kMaxPicturePixels), "a raw height file");
  // Finds the largest side whose square fits the sample count, in integers, so no rounding of a
  // square root can spoil the test below. 526338 bytes are 263169 samples, and the loop stops at
  // 513.
  std::uint64_t side = 0;
  while ((side + 1) * (side + 1) <= bytes.size() / 2) ++side;
  // Each test catches what the others let through: no bytes at all would count as a square of side
  // 0, and 526339 bytes halve to 263169, a true square, with one byte left over.
  if (bytes.empty() || bytes.size() % 2 != 0 || side * side != bytes.size() / 2) {
    throw ToolError(file, "is " + byteCount(bytes.size()) +
                              ", not a square of 16-bit samples (a raw file is read as the "
                              "square grid of a square map; export other maps as PNG)");
  }
  HeightSamples raw{std::int32_t(side), std::int32_t(side), std::vector<std::uint16_t>(side * side)};
  for (std::size_t i = 0; i < raw.samples.size(); ++i) {
    raw.samples[i] = std::uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);  // little-endian
  }
  return raw;
}

std::vector<std::int16_t> rawHeights(const HeightSamples& raw, std::int32_t offset) {
  // Needs at least one sample, since both iterators are dereferenced; readRawSamples has refused
  // an empty file. If the two extremes fit 16 signed bits, every sample between them does.
  const auto [lo, hi] = std::minmax_element(raw.samples.begin(), raw.samples.end());
  if (std::int32_t{*hi} - offset > 32767 || std::int32_t{*lo} - offset < -32768) {
    // The offsets named in the message always exist, because samples span at most 65535. For
    // samples 0 .. 65535 both ends of the advice are 32768, the one offset that fits.
    throw UsageError("--offset " + std::to_string(offset),
                     "gives heights outside -32768 .. 32767 for samples " + std::to_string(*lo) +
                         " .. " + std::to_string(*hi) + " (use an offset from " +
                         std::to_string(std::int32_t{*hi} - 32767) + " to " +
                         std::to_string(std::int32_t{*lo} + 32768) + ")");
  }
  std::vector<std::int16_t> heights(raw.samples.size());
  std::transform(raw.samples.begin(), raw.samples.end(), heights.begin(),
                 [offset](std::uint16_t s) { return std::int16_t(std::int32_t{s} - offset); });
  return heights;
}

// lowest + round(sample x (highest - lowest) / maxSample), halves up: the
// inverse of the PNG export's scale (maxSample 65535), exact for every
// height it wrote.
std::vector<std::int16_t> scaledHeights(const HeightSamples& picture, std::int16_t lowest,
                                        std::int16_t highest) {
  const std::int64_t span = std::int64_t{highest} - lowest;
  const std::int64_t max = picture.maxSample;
  std::vector<std::int16_t> heights(picture.samples.size());
  // Adding max before dividing by 2 * max is the rounding. With heights 0 .. 255 and a maximum of
  // 1000, sample 333 gives (169830 + 1000) / 2000 = 85, for an exact 84.9. Truncation rounds down
  // only for a numerator that is not negative, so lowest must not be above highest; importHeights
  // checks that first. The maximum must not be 0.
  std::transform(picture.samples.begin(), picture.samples.end(), heights.begin(),
                 [&](std::uint16_t s) { return std::int16_t(lowest + (2 * s * span + max) / (2 * max)); });
  return heights;
}

// How a picture's samples became heights, as the written line says it.
std::string scaleText(const HeightSamples& picture, std::int16_t lowest, std::int16_t highest) {
  const std::string max = std::to_string(picture.maxSample);
  const std::string samples = picture.maxSample == 65535 ? "16-bit samples" : "samples of maximum " + max;
  return "heights from " + samples + ", 0 = " + std::to_string(lowest) + " and " + max + " = " +
         std::to_string(highest);
}

// The map a height file makes, before its heights are filled in: its
// samples less the border, or with --cells one sample per cell.
MapData mapForHeights(const HeightSamples& samples, const ImportArgs& args, const std::string& file) {
  // A grid has one sample more than cells each way, so 513 x 513 samples make a map of 512 x 512
  // cells. The sides are checked as cells, before the map is sized by them.
  const std::int32_t rows = args.cells ? samples.height : samples.height - 1;
  const std::int32_t cols = args.cells ? samples.width : samples.width - 1;
  checkSide(cols, file, args.cells ? "width" : "width in cells (its samples less the border)");
  checkSide(rows, file, args.cells ? "height" : "height in cells (its samples less the border)");
  // Taken from the cells, not the samples: 512 cells give a range of 512, where their 513 samples
  // would round up to 768.
  const std::int32_t heightRange = args.heightRange.value_or(defaultHeightRange(rows, cols));
  return MapData::sized(rows, cols, heightRange, std::uint32_t(args.seaLevel));
}

// The grid, or with --cells the cells and a border of midHeight, as the
// library's import gives a picture of cells.
void fillGrid(MapData& map, const HeightSamples& samples, const std::vector<std::int16_t>& heights,
              bool cells) {
  // The fill must come before the copy, which overwrites all but the border. For 3 x 3 cells in a
  // 4 x 4 grid, 9 samples are copied and 7 keep the middle height. Without --cells the copied rows
  // cover the whole grid, so no fill is needed.
  if (cells) std::fill(map.grid.begin(), map.grid.end(), qzMidHeight(map.heightRange));
  for (std::int32_t r = 0; r < samples.height; ++r) {
    std::copy_n(heights.begin() + std::ptrdiff_t(qzCellIndex(r, 0, samples.width)), samples.width,
                map.grid.begin() + std::ptrdiff_t(qzSampleIndex(r, 0, map.cols)));
  }
}

// For a raw file this runs before the file is read. For a picture it has to wait, because only
// reading it tells heights from levels.
void checkHeightOptions(const ImportArgs& args, bool raw, bool heights) {
  if (!raw && args.offset) throw UsageError("--offset", "applies to raw height files only");
  if ((raw || !heights) && (args.lowest || args.highest)) {
    throw UsageError(args.lowest ? "--lowest" : "--highest",
                     "applies to 16-bit grayscale pictures only");
  }
  if (!heights && args.cells) {
    throw UsageError("--cells", "applies to height files only (raw, 16-bit grayscale)");
  }
}

struct Imported {
  MapData map;
  std::string how;  // how the file's samples became heights
};

Imported importLevels(const Gray8& picture, const ImportArgs& args, const std::string& file) {
  checkSide(picture.width, file, "width");
  checkSide(picture.height, file, "height");
  const std::int32_t heightRange =
      args.heightRange.value_or(defaultHeightRange(picture.height, picture.width));
  MapData map = MapData::sized(picture.height, picture.width, heightRange,
                               std::uint32_t(args.seaLevel));
  // The levels must be in place before the call, which works on the map's own arrays.
  map.levels = picture.pixels;
  const QzLibrary& lib = qzLibrary();
  lib.need(lib.QZProcessAfterLoadBMP)(map.grid.data(), map.levels.data(), map.landMask.data(),
                                      map.rows, map.cols, map.heightRange, map.seaLevel);
  // An empty how makes runImport leave that clause out of the written line.
  return {std::move(map), ""};
}

Imported importHeights(const HeightSamples& samples, bool raw, const ImportArgs& args,
                       const std::string& file) {
  Imported result{mapForHeights(samples, args, file), ""};
  MapData& map = result.map;
  if (raw) {
    const std::int32_t offset = args.offset.value_or(0);
    fillGrid(map, samples, rawHeights(samples, offset), args.cells);
    result.how = "heights from raw samples - " + std::to_string(offset);
  } else {
    const std::int16_t lowest = args.lowest.value_or(0);
    // By default the largest sample stands for the top height within the range: 511 for a range of
    // 512.
    const std::int16_t highest = args.highest.value_or(std::int16_t(map.heightRange - 1));
    // Defaults take part too: --lowest 600 alone with a range of 512 is refused against 511. Equal
    // values are allowed and give a flat map.
    if (lowest > highest) {
      throw UsageError("--lowest " + std::to_string(lowest),
                       "is above --highest " + std::to_string(highest));
    }
    fillGrid(map, samples, scaledHeights(samples, lowest, highest), args.cells);
    result.how = scaleText(samples, lowest, highest);
  }
  result.how += args.cells ? ", one per cell and a border of the middle height"
                           : ", the whole grid";
  if (samples.ignored) result.how += std::string(", ") + samples.ignored + " ignored";
  // Must follow fillGrid, which sets the grid and nothing else.
  levelsOfHeightsEdit(qzLibrary()).apply(map);
  return result;
}

// Only a given --height-range comes here; defaultHeightRange keeps its own result within these
// limits.
void checkHeightRange(std::int32_t heightRange) {
  if (heightRange < kMinHeightRange || heightRange > kMaxHeightRange) {
    throw UsageError("--height-range " + std::to_string(heightRange),
                     "is out of range " + std::to_string(kMinHeightRange) + ".." +
                         std::to_string(kMaxHeightRange));
  }
}

// Before a map is written: the wraps its height range alone would cause.
void warnOfRangeWraps(const MapData& map, const std::string& name) {
  const InversionWraps wraps = inversionWraps(map);
  // Only wraps within the range trigger the warning, but the count it then shows is that of all
  // wrapped cells. The import goes on either way.
  if (wraps.withinRange == 0) return;
  std::cerr << "qzmap: warning: inverting " << name << " would wrap the levels of "
            << wraps.wrapped() << " of " << wraps.cells << " cells: " << wrapsExplained(wraps)
            << "\n";
}

}  // namespace

std::int32_t defaultHeightRange(std::int32_t rows, std::int32_t cols) {
  const std::int32_t side = std::max({rows, cols, kMinHeightRange});
  // Integer division rounds up to a multiple of 256: a side of 700 gives 955 / 256 = 3, so 768,
  // while 512 gives 767 / 256 = 2 and stays 512.
  return std::min((side + 255) / 256 * 256, kMaxHeightRange);
}

void runImport(const ImportArgs& args, std::ostream& out) {
  checkSeaLevel(args.seaLevel, "--sea-level");
  if (args.heightRange) checkHeightRange(*args.heightRange);
  checkMapTarget(args.out, args.write);
  const std::string file = displayName(args.image);
  const bool raw = isRawFile(args.image);
  Imported imported;
  // The extension alone decides that a file is raw; for a picture, its content decides between
  // heights and levels.
  if (raw) {
    checkHeightOptions(args, true, true);
    imported = importHeights(readRawSamples(args.image), true, args, file);
  } else {
    auto picture = readPictureToImport(args.image);
    const bool heights = std::holds_alternative<HeightPicture>(picture);
    checkHeightOptions(args, false, heights);
    if (heights) {
      HeightPicture& read = std::get<HeightPicture>(picture);
      Gray16& gray = read.samples;
      // The pixels are moved out of picture, so its samples must not be used after this.
      imported = importHeights({gray.width, gray.height, std::move(gray.pixels), read.maxSample, read.ignored},
                               false, args, file);
    } else {
      imported = importLevels(std::get<Gray8>(picture), args, file);
    }
  }
  const MapData& map = imported.map;
  OpenMap target(args.out, OpenMap::Access::create, out, args.write);
  warnOfRangeWraps(map, displayName(args.out));
  target.save(map);
  reportWritten(out, args.out,
                "imported from " + file + ", " + sizeText(map) + ", height range " +
                    std::to_string(map.heightRange) +
                    (imported.how.empty() ? "" : ", " + imported.how));
}

}  // namespace qz::tool
