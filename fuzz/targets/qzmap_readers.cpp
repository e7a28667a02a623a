// qzmap's readers over files and map folders built from the input: a
// picture to import (levels or heights), a map image of either depth, or a whole map folder whose four
// files may each be missing, a folder, a valid file made from input values,
// or raw input bytes. A reader may only fail with a ToolError; any other
// exception or crash is a finding. A map that loads must hold what its
// description says and must encode and load back unchanged.
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "store/file_io.hpp"
#include "fuzz_check.hpp"
#include "fuzz_input.hpp"
#include "store/picture_files.hpp"
#include "store/map_folder.hpp"
#include "tool_error.hpp"

using namespace qz::fuzz;
using namespace qz::tool;
namespace fs = std::filesystem;

namespace {

// One scratch folder per process, removed at exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "qz-fuzz-qzmap-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& scratch() {
  static const ScratchFolder folder;
  return folder.path();
}

// Plain writes: the tool's own flush to disk for every file would make each
// input cost milliseconds, and the readers are what is tried here.
void writeBytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

template <class Pixel>
Image<Pixel> takeImage(FuzzInput& in) {
  Image<Pixel> image{std::int32_t(1 + in.pick(16)), std::int32_t(1 + in.pick(16)), {}};
  image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
  for (Pixel& p : image.pixels) p = in.take<Pixel>();
  return image;
}

std::string takeDescription(FuzzInput& in) {
  // One field after the other: the operands of a + chain have no fixed
  // order of evaluation, and the input must be read in a fixed order.
  std::string text = "{";
  auto field = [&](const char* key, std::int64_t value) {
    if (text.size() > 1) text += ", ";
    text.append("\"").append(key).append("\": ").append(std::to_string(value));
  };
  field("rows", in.take<std::int8_t>());
  field("cols", in.take<std::int8_t>());
  field("heightRange", 256 * std::int64_t(in.take<std::int8_t>()));
  field("seaLevel", in.take<std::uint8_t>());
  if (in.flag()) field("heightOffset", in.flag() ? kHeightOffset : in.take<std::int32_t>());
  return text + "}";
}

// One file of a map folder: missing, a folder, made from values, or raw.
void takeMapFile(FuzzInput& in, const fs::path& path, char kind) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
  switch (in.pick(8)) {
    case 0: return;
    case 1: fs::create_directory(path, ignored); return;
    case 2:
    case 3:
    case 4: {
      if (kind == 'j') {
        const std::string text = takeDescription(in);
        writeBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
      } else {
        writeBytes(path, kind == '8' ? encodeGray8Png(takeImage<std::uint8_t>(in))
                                     : encodeGray16Png(takeImage<std::uint16_t>(in)));
      }
      return;
    }
    default: writeBytes(path, in.takeBytes(in.take<std::uint16_t>()));
  }
}

void checkLoadedMap(const MapData& map, const fs::path& folder) {
  QZ_FUZZ_CHECK(map.rows >= 1 && map.cols >= 1);
  QZ_FUZZ_CHECK(map.levels.size() == std::size_t(map.rows) * std::size_t(map.cols));
  QZ_FUZZ_CHECK(map.landMask.size() == map.levels.size());
  QZ_FUZZ_CHECK(map.grid.size() == (std::size_t(map.rows) + 1) * (std::size_t(map.cols) + 1));
  for (std::size_t i = 0; i < map.levels.size(); ++i)
    QZ_FUZZ_CHECK(map.landMask[i] == (map.levels[i] > map.seaLevel ? 255 : 0));
  if (map.levels.size() > 256 * 256) return;
  const fs::path copy = folder.parent_path() / "saved";
  std::error_code ignored;
  fs::create_directories(copy, ignored);
  for (const MapFileName& file : kMapFileNames) writeBytes(copy / file.name, encodeMapFile(map, file));
  const MapData again = loadMap(copy);
  QZ_FUZZ_CHECK(again.rows == map.rows && again.cols == map.cols && again.heightRange == map.heightRange &&
                again.seaLevel == map.seaLevel && again.grid == map.grid && again.levels == map.levels &&
                again.landMask == map.landMask);
}

// A picture that reads has the pixels its size says; the commands check
// the sides they need.
template <class Pixel>
void checkImage(const Image<Pixel>& image) {
  QZ_FUZZ_CHECK(image.width >= 0 && image.height >= 0);
  QZ_FUZZ_CHECK(image.pixels.size() == std::size_t(image.width) * std::size_t(image.height));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint32_t reader = in.pick(4);
  const fs::path picture = scratch() / "picture";
  const fs::path folder = scratch() / "map";
  try {
    if (reader < 3) {
      writeBytes(picture, in.rest());
      if (reader == 0) {
        const auto read = readPictureToImport(picture);
        if (const auto* levels = std::get_if<Gray8>(&read)) checkImage(*levels);
        if (const auto* heights = std::get_if<HeightPicture>(&read)) {
          checkImage(heights->samples);
          for (const std::uint16_t s : heights->samples.pixels) QZ_FUZZ_CHECK(s <= heights->maxSample);
        }
      }
      if (reader == 1) checkImage(readGray8(picture));
      if (reader == 2) checkImage(readGray16(picture));
    } else {
      std::error_code ignored;
      fs::create_directories(folder, ignored);
      takeMapFile(in, folder / kMapJson, 'j');
      takeMapFile(in, folder / kLevelsPng, '8');
      takeMapFile(in, folder / kLandPng, '8');
      takeMapFile(in, folder / kHeightsPng, 'h');
      checkLoadedMap(loadMap(folder), folder);
    }
  } catch (const ToolError&) {
    // The one way a reader may fail.
  }
  return 0;
}
