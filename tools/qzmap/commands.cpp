/*
 * Carries out the subcommands that generate, import, edit, preview and describe maps. Each run
 * function checks its arguments, gets a MapData from a folder, a picture or the generator, and
 * then saves it, renders it or prints facts about it. The edits share editMap, which decides
 * between changing a folder in place and writing to another. Previews are split into checking,
 * rendering in memory and writing, so a caller can do these steps apart, but the arguments must be
 * checked before rendering.
 */
#include "commands.hpp"

#include <algorithm>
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

// A power of two has a single bit set, and subtracting 1 clears it and sets those below: 512 & 511
// is 0, while 768 & 767 is 512. Zero would pass the bit test, hence v > 0.
bool isPowerOfTwo(std::int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

std::string sizeText(const MapData& map) {
  return std::to_string(map.rows) + " x " + std::to_string(map.cols);
}

void wrote(std::ostream& out, const fs::path& path, const std::string& what) {
  out << "wrote " << displayName(path) << " (" << what << ")\n";
}

// Compares the folders themselves, so two spellings of one path match. With ec given, a failure
// such as a folder that does not exist yet returns false instead of throwing, and editMap then
// treats the output as a separate folder.
bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

// An edit reads the map whole, changes it in memory and writes it back; in
// place it holds the map's lock from the read to the end of the write, so
// no other edit comes in between.
void editMap(const fs::path& folder, const std::optional<fs::path>& out, std::ostream& notes,
             const std::string& what, const MapEdit& edit) {
  const fs::path target = out.value_or(folder);
  MapData map;
  // Naming the source folder as the output counts as an edit in place, so it takes the edit access
  // too.
  if (!out || sameFolder(*out, folder)) {
    // open must stay a named object for the whole block: its lifetime spans the load, the edit and
    // the save.
    OpenMap open(folder, OpenMap::Access::edit, notes);
    map = open.load();
    edit(map);
    open.save(map);
  } else {
    // This temporary is gone at the end of the statement, so the source is no longer open while
    // the edit runs. The target is opened only after the edit has succeeded; an edit that throws
    // leaves it untouched.
    map = OpenMap(folder, OpenMap::Access::read, notes).load();
    edit(map);
    OpenMap(target, OpenMap::Access::create, notes).save(map);
  }
  // Reports the map after the edit, so a moved sea level shows its new value.
  wrote(notes, target, what + ", " + sizeText(map) + ", sea level " + std::to_string(map.seaLevel));
}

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
  // The target is opened before the generation and stays open until the map is saved, so a failure
  // to open it ends the command before that work is done.
  OpenMap target(args.out, OpenMap::Access::create, out);
  MapData map = MapData::sized(args.size, args.size, args.size, std::uint32_t(args.seaLevel));
  // Tests whether a seed was given, not its value, so a seed of 0 is used like any other.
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
  // By default the longer side is the height range, but no less than kMinHeightRange: a picture
  // 2048 wide and 1024 high gets 2048 if that minimum is not larger. The check below covers this
  // default as well as a given value.
  const std::int32_t heightRange =
      args.heightRange.value_or(std::max({picture.width, picture.height, kMinHeightRange}));
  if (heightRange < kMinHeightRange || heightRange > kMaxHeightRange) {
    throw UsageError("--height-range " + std::to_string(heightRange),
                    "is out of range " + std::to_string(kMinHeightRange) + ".." +
                        std::to_string(kMaxHeightRange));
  }

  const QzLibrary& lib = qzLibrary();
  // Rows come from the picture's height and columns from its width; swapping them would misplace
  // the pixels of a picture that is not square.
  MapData map = MapData::sized(picture.height, picture.width, heightRange,
                               std::uint32_t(args.seaLevel));
  // The levels must be in place before the call below, which takes raw pointers into the map's
  // buffers; assigning afterwards could also move the buffer.
  map.levels = picture.pixels;
  lib.need(lib.processAfterLoadBMP)(map.grid.data(), map.levels.data(), map.landMask.data(),
                                    map.rows, map.cols, map.heightRange, map.seaLevel);
  // The output is opened only now, so a picture that cannot be read or has a bad size does not
  // touch it.
  OpenMap(args.out, OpenMap::Access::create, out).save(map);
  wrote(out, args.out, "imported from " + file + ", " + sizeText(map) + ", height range " +
                           std::to_string(heightRange));
}

void runInvert(const EditArgs& args, std::ostream& out) {
  // The edit records its wraps here while editMap runs, so the vector must outlive that call. The
  // warning goes to the error stream and comes only after the map has been written.
  std::vector<InversionWraps> wraps;
  editMap(args.map, args.out, out, "inverted", invertEdit(qzLibrary(), wraps));
  warnOfWraps(wraps, std::cerr);
}

void runSea(const EditArgs& args, std::ostream& out) {
  // Checked before editMap, so a bad target is refused without opening the map.
  checkSeaTarget(args.sea);
  editMap(args.map, args.out, out, "sea level moved", seaEdit(qzLibrary(), args.sea));
}

void runFlip(const EditArgs& args, std::ostream& out) {
  editMap(args.map, args.out, out, "flipped", flipEdit(qzLibrary()));
}

namespace {

void checkAngle(const char* option, double degrees, double lowest, double highest) {
  // Written as a negated range so that NaN, for which every comparison is false, is refused too.
  if (!(degrees >= lowest && degrees <= highest)) {
    // A stream prints -360.0 as -360, where std::to_string would give -360.000000.
    std::ostringstream range;
    range << "is out of range " << lowest << ".." << highest << " degrees";
    throw UsageError(std::string(option), range.str());
  }
}

}  // namespace

void checkPreviewArgs(const PreviewArgs& args) {
  for (const auto& [name, v] : {std::pair{"--width", args.width}, std::pair{"--height", args.height}}) {
    if (v < 16 || v > kMaxSide) {
      throw UsageError(std::string(name) + " " + std::to_string(v),
                      "is out of range 16.." + std::to_string(kMaxSide));
    }
  }
  checkAngle("--azimuth", args.angles.azimuthDegrees, -360.0, 360.0);
  checkAngle("--elevation", args.angles.elevationDegrees, 0.0, 90.0);
  checkAngle("--fov", args.angles.fovDegrees, 1.0, 120.0);
  // The negated comparison refuses zero, negative numbers and NaN, and isfinite refuses infinity.
  // An exaggeration that was not given passes, as renderPreview then takes the map's default.
  if (args.exaggeration && (!(*args.exaggeration > 0.0f) || !std::isfinite(*args.exaggeration))) {
    throw UsageError("--exaggeration", "must be a positive number");
  }
}

PreviewPicture renderPreview(const QzLibrary& lib, const MapData& map, const PreviewArgs& args,
                             const std::string& of) {
  const ReliefView view{args.width, args.height,
                        args.exaggeration.value_or(defaultExaggeration(map)), args.angles};
  const auto rgb = renderRelief(lib, map, view);
  std::ostringstream what;
  what << "relief of " << of << ", " << view.width << " x " << view.height << ", exaggeration "
       << view.exaggeration;
  // Nothing is written yet: the path travels with the encoded bytes, so writePreview needs no
  // other arguments to store and report the picture.
  return {args.png, encodeRgbPng(view.width, view.height, rgb), what.str()};
}

void writePreview(const PreviewPicture& picture, std::ostream& out) {
  writeFileAtomically(picture.png, picture.bytes);
  wrote(out, picture.png, picture.description);
}

void runPreview(const PreviewArgs& args, std::ostream& out) {
  // Comes before the load, so a bad option is reported without reading the map.
  checkPreviewArgs(args);
  const MapData map = OpenMap(args.map, OpenMap::Access::read, out).load();
  writePreview(renderPreview(qzLibrary(), map, args, displayName(args.map)), out);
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
  // Dereferencing the result needs at least one bin.
  const std::size_t fullest = *std::max_element(bins.begin(), bins.end());

  // There is one more height sample than cells along each side, so 512 x 512 cells have 513 x 513
  // samples. Shifting the height range right by 8 divides it by the 256 levels: a range of 1024
  // gives 4 units per level. The fixed format with one decimal stays set on out after this
  // function returns.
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
    // Scales the fullest bin to 40 marks and rounds up, so a bin with few cells still shows one.
    // With a fullest bin of 1000, 1 cell gives (40 + 999) / 1000 = 1 mark, 500 give 20 and an
    // empty bin gives none. The test on fullest avoids dividing by zero.
    const std::size_t bar = fullest ? (bins[b] * 40 + fullest - 1) / fullest : 0;
    // setw lasts for one value, but left stays in force, so right has to be restored before the
    // counts are printed.
    out << "  " << std::setw(3) << b * 16 << "-" << std::setw(3) << std::left << b * 16 + 15
        << std::right << " " << std::setw(9) << bins[b] << " " << std::string(bar, '#') << "\n";
  }
}

}  // namespace qz::tool
