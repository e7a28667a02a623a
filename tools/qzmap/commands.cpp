#include "commands.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <ostream>
#include <sstream>
#include <string>

#include "file_io.hpp"
#include "height_census.hpp"
#include "images.hpp"
#include "map_facts.hpp"
#include "map_folder.hpp"
#include "map_generation.hpp"
#include "map_store.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

void checkSeaLevel(std::int32_t seaLevel, const char* option) {
  if (seaLevel < 0 || std::uint32_t(seaLevel) > kMaxSeaLevel) {
    throw UsageError(std::string(option) + " " + std::to_string(seaLevel),
                    "is out of range 0.." + std::to_string(kMaxSeaLevel));
  }
}

// what: the side's name when the subject does not already say it. A bad
// --size is a bad command line; a picture's side is a bad file.
template <class SideError>
void checkSide(std::int64_t side, const std::string& subject, const std::string& what) {
  if (side < 1 || side > kMaxSide) {
    throw SideError(subject, (what.empty() ? "" : what + " " + std::to_string(side) + " ") +
                                 "is too large for a 32-bit host (sides up to " +
                                 std::to_string(kMaxSide) + ")");
  }
}

bool isPowerOfTwo(std::int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

std::string sizeText(const MapData& map) {
  return std::to_string(map.rows) + " x " + std::to_string(map.cols);
}

void wrote(std::ostream& out, const fs::path& path, const std::string& what) {
  out << "wrote " << displayName(path) << " (" << what << ")\n";
}

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// An edit reads the map whole, changes it in memory and writes it back; in
// place it holds the map's lock from the read to the end of the write, so
// no other edit comes in between.
template <class Edit>
void editMap(const EditArgs& args, std::ostream& out, const char* what, Edit&& edit) {
  const fs::path target = args.out.value_or(args.map);
  MapData map;
  if (!args.out || sameFolder(*args.out, args.map)) {
    OpenMap open(args.map, OpenMap::Access::edit, out);
    map = open.load();
    edit(map);
    open.save(map);
  } else {
    map = OpenMap(args.map, OpenMap::Access::read, out).load();
    edit(map);
    OpenMap(target, OpenMap::Access::create, out).save(map);
  }
  wrote(out, target, std::string(what) + ", " + sizeText(map) + ", sea level " +
                         std::to_string(map.seaLevel));
}

}  // namespace

void runGenerate(const GenerateArgs& args, std::ostream& out) {
  const std::string subject = "--size " + std::to_string(args.size);
  if (args.size < 1) throw UsageError(subject, "must be positive");
  if (!isPowerOfTwo(args.size)) throw UsageError(subject, "is not a power of two");
  if (args.size < kMinHeightRange) {
    throw UsageError(subject, "is below " + std::to_string(kMinHeightRange) +
                                 ", which gives no height per level");
  }
  checkSide<UsageError>(args.size, subject, "");
  checkSeaLevel(args.seaLevel, "--sea-level");

  // The typical generation: a square side that is also the height range.
  const QzLibrary& lib = qzLibrary();
  OpenMap target(args.out, OpenMap::Access::create, out);
  MapData map = MapData::sized(args.size, args.size, args.size, std::uint32_t(args.seaLevel));
  if (args.seed) {
    generateFromSeed(map, *args.seed, args.out);
  } else {
    generateFromClock(lib, map, out);
  }
  target.save(map);
  wrote(out, args.out, "generated, " + sizeText(map) + ", sea level " +
                           std::to_string(map.seaLevel) +
                           (map.seed ? ", seed " + std::to_string(*map.seed) : ""));
}

void runImport(const ImportArgs& args, std::ostream& out) {
  checkSeaLevel(args.seaLevel, "--sea-level");
  const Gray8 picture = readPictureAsGray(args.image);
  const std::string file = displayName(args.image);
  checkSide<ToolError>(picture.width, file, "width");
  checkSide<ToolError>(picture.height, file, "height");
  const std::int32_t heightRange =
      args.heightRange.value_or(std::max({picture.width, picture.height, kMinHeightRange}));
  if (heightRange < kMinHeightRange || heightRange > kMaxHeightRange) {
    throw UsageError("--height-range " + std::to_string(heightRange),
                    "is out of range " + std::to_string(kMinHeightRange) + ".." +
                        std::to_string(kMaxHeightRange));
  }

  const QzLibrary& lib = qzLibrary();
  MapData map = MapData::sized(picture.height, picture.width, heightRange,
                               std::uint32_t(args.seaLevel));
  map.levels = picture.pixels;
  lib.need(lib.processAfterLoadBMP)(map.grid.data(), map.levels.data(), map.landMask.data(),
                                    map.rows, map.cols, map.heightRange, map.seaLevel);
  OpenMap(args.out, OpenMap::Access::create, out).save(map);
  wrote(out, args.out, "imported from " + file + ", " + sizeText(map) + ", height range " +
                           std::to_string(heightRange));
}

void runInvert(const EditArgs& args, std::ostream& out) {
  const QzLibrary& lib = qzLibrary();
  const auto invert = lib.need(lib.invertHeightMap);
  std::size_t wrapped = 0, cells = 0;
  editMap(args, out, "inverted", [&](MapData& map) {
    wrapped = cellsWrappedByInversion(map);
    cells = map.levels.size();
    invert(map.grid.data(), map.landMask.data(), map.levels.data(), map.rows, map.cols,
           map.heightRange, map.seaLevel);
  });
  warnOfWrappedLevels(wrapped, cells, std::cerr);
}

// The lowest sea level that leaves at most `percent` of the cells land.
std::uint32_t seaLevelForLand(const MapData& map, double percent) {
  std::array<std::size_t, 256> counts{};
  for (const std::uint8_t level : map.levels) ++counts[level];
  std::size_t land = map.levels.size();  // cells above level - 1
  for (std::uint32_t level = 0; level < 256; ++level) {
    land -= counts[level];
    if (100.0 * double(land) <= percent * double(map.levels.size())) return level;
  }
  return kMaxSeaLevel;
}

void runSea(const EditArgs& args, std::ostream& out) {
  if (args.landPercent) {
    if (!(*args.landPercent >= 0.0 && *args.landPercent <= 100.0)) {
      throw UsageError("--land", "must be a share from 0 to 100");
    }
  } else if (args.seaLevel) {
    checkSeaLevel(*args.seaLevel, "--level");
  } else {
    throw UsageError("sea", "needs --level or --land");
  }
  const QzLibrary& lib = qzLibrary();
  const auto moveSeaLevel = lib.need(lib.moveSeaLevel);
  editMap(args, out, "sea level moved", [&](MapData& map) {
    map.seaLevel = args.landPercent ? seaLevelForLand(map, *args.landPercent)
                                    : std::uint32_t(*args.seaLevel);
    moveSeaLevel(map.landMask.data(), map.levels.data(), map.rows, map.cols, map.seaLevel);
  });
}

void runFlip(const EditArgs& args, std::ostream& out) {
  const QzLibrary& lib = qzLibrary();
  const auto swapRows = lib.need(lib.swapRows);
  editMap(args, out, "flipped", [&](MapData& map) {
    swapRows(map.levels.data(), map.rows, map.cols);
    swapRows(map.landMask.data(), map.rows, map.cols);
    // The grid's first `rows` rows, one per row of cells, are byte rows of
    // 2 * (cols+1) bytes: flipping them keeps each cell with its own sample
    // and leaves the border row last, where it belongs.
    swapRows(reinterpret_cast<std::uint8_t*>(map.grid.data()), map.rows, 2 * (map.cols + 1));
  });
}

namespace {

void checkAngle(const char* option, double degrees, double lowest, double highest) {
  if (!(degrees >= lowest && degrees <= highest)) {
    std::ostringstream range;
    range << "is out of range " << lowest << ".." << highest << " degrees";
    throw UsageError(std::string(option), range.str());
  }
}

}  // namespace

void runPreview(const PreviewArgs& args, std::ostream& out) {
  for (const auto& [name, v] : {std::pair{"--width", args.width}, std::pair{"--height", args.height}}) {
    if (v < 16 || v > kMaxSide) {
      throw UsageError(std::string(name) + " " + std::to_string(v),
                      "is out of range 16.." + std::to_string(kMaxSide));
    }
  }
  checkAngle("--azimuth", args.angles.azimuthDegrees, -360.0, 360.0);
  checkAngle("--elevation", args.angles.elevationDegrees, 0.0, 90.0);
  checkAngle("--fov", args.angles.fovDegrees, 1.0, 120.0);
  const MapData map = OpenMap(args.map, OpenMap::Access::read, out).load();
  const float exaggeration = args.exaggeration.value_or(defaultExaggeration(map));
  if (!(exaggeration > 0.0f) || !std::isfinite(exaggeration)) {
    throw UsageError("--exaggeration", "must be a positive number");
  }
  const ReliefView view{args.width, args.height, exaggeration, args.angles};
  const auto rgb = renderRelief(qzLibrary(), map, view);
  writeFileAtomically(args.png, encodeRgbPng(view.width, view.height, rgb));
  std::ostringstream what;
  what << "relief of " << displayName(args.map) << ", " << view.width << " x " << view.height
       << ", exaggeration " << exaggeration;
  wrote(out, args.png, what.str());
}

void runInfo(const InfoArgs& args, std::ostream& out) {
  const MapData map = OpenMap(args.map, OpenMap::Access::read, out).load();
  const MapFacts facts = gatherMapFacts(map);
  if (args.json) {
    out << mapFactsJson(displayName(args.map), map, facts);
    return;
  }
  const HeightCensus& heights = facts.heights;
  const auto& bins = facts.levelBins;
  const std::size_t fullest = *std::max_element(bins.begin(), bins.end());

  out << "map           " << displayName(args.map) << "\n"
      << "size          " << sizeText(map) << " cells, " << (map.rows + 1) << " x "
      << (map.cols + 1) << " height samples\n"
      << "height range  " << map.heightRange << " (" << (map.heightRange >> 8)
      << (map.heightRange >> 8 == 1 ? " height unit" : " height units") << " per level)\n"
      << "sea level     " << map.seaLevel << "\n"
      << "seed          " << (map.seed ? std::to_string(*map.seed) : "none recorded") << "\n"
      << "land          " << std::fixed << std::setprecision(1) << landPercent(facts) << "% ("
      << facts.landCells << " of " << facts.cells << " cells)\n"
      << "heights       " << heights.lowest << " .. " << heights.highest << "\n"
      << "out of range  " << heights.samplesBelowZero << " samples below 0, "
      << heights.samplesAtOrAboveRange << " at or above " << map.heightRange << "\n"
      << "inverting     would wrap the levels of " << heights.cellsWrappedByInversion
      << " cells\n"
      << "levels        histogram, 16 levels a bin\n";
  for (std::size_t b = 0; b < bins.size(); ++b) {
    const std::size_t bar = fullest ? (bins[b] * 40 + fullest - 1) / fullest : 0;
    out << "  " << std::setw(3) << b * 16 << "-" << std::setw(3) << std::left << b * 16 + 15
        << std::right << " " << std::setw(9) << bins[b] << " " << std::string(bar, '#') << "\n";
  }
}

}  // namespace qz::tool
