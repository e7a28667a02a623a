// Measures PNG's row filters and zlib levels on the tool's own files, to
// choose them per kind of file: for each picture, each filter (the five and
// the adaptive choice) at each level, the file's size and the time the
// banded writer takes on one thread, each as a ratio to libpng's simplified
// API at its defaults (what a typical image tool writes), timed in the same
// run. Native only; the pictures come from map folders and previews that
// qzmap wrote:
//   qzmap_png_filters [--repeat N] [--levels 1,6] [--rle] [--band-bytes B] [--threads T] LABEL=PATH...
// PATH is a map folder (its heights.png, levels.png and land.png) or an RGB
// picture (a preview). One line per case:
//   label kind WxH filter level bytes size/libpng ms time/libpng
// (filter "rle": zlib's Z_RLE strategy, with no filter, with --rle), and
// last the tool's own choice for the kind (optionsFor) on one thread and on
// every core.
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "codec/png_decoder.hpp"
#include "codec/png_encoder.hpp"

using namespace qz::png;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), {}};
}

// The median of repeat timings, in milliseconds, and what the last run gave.
double medianMs(int repeat, const std::function<std::size_t()>& run, std::size_t& bytes) {
  std::vector<double> ms;
  for (int i = 0; i < repeat; ++i) {
    const auto start = std::chrono::steady_clock::now();
    bytes = run();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

// A picture as the banded writer and libpng's simplified API both take it.
struct Picture {
  std::string label, kind;
  std::int32_t width = 0, height = 0;
  std::vector<std::uint8_t> gray8;
  std::vector<std::uint16_t> gray16;
  std::vector<std::uint8_t> rgb;
};

std::size_t encodeOurs(const Picture& p, const EncodeOptions& o) {
  if (!p.gray16.empty()) return encodeGray16(Gray16{p.width, p.height, p.gray16}, o).size();
  if (!p.rgb.empty()) return encodeRgb(p.width, p.height, p.rgb, o).size();
  return encodeGray8(Gray8{p.width, p.height, p.gray8}, o).size();
}

std::size_t encodeLibpngDefault(const Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = std::uint32_t(p.width);
  image.height = std::uint32_t(p.height);
  const void* samples = p.gray8.data();
  image.format = PNG_FORMAT_GRAY;
  if (!p.gray16.empty()) image.format = PNG_FORMAT_LINEAR_Y, samples = p.gray16.data();
  if (!p.rgb.empty()) image.format = PNG_FORMAT_RGB, samples = p.rgb.data();
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, samples, 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, samples, 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  return size;
}

std::vector<Picture> picturesAt(const std::string& label, const fs::path& path) {
  constexpr std::uint64_t kAny = std::uint64_t{1} << 28;
  std::vector<Picture> pictures;
  if (fs::is_directory(path)) {
    const Gray16 h = decodeGray16(fileBytes(path / "heights.png"), kAny);
    pictures.push_back({label, "heights", h.width, h.height, {}, h.pixels, {}});
    for (const char* kind : {"levels", "land"}) {
      const Gray8 g = decodeGray8(fileBytes(path / (std::string(kind) + ".png")), kAny);
      pictures.push_back({label, kind, g.width, g.height, g.pixels, {}, {}});
    }
  } else {
    // A preview: its RGB, read back through libpng's simplified API.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::vector<std::uint8_t> file = fileBytes(path);
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) throw std::runtime_error(image.message);
    image.format = PNG_FORMAT_RGB;
    Picture p{label, "preview", std::int32_t(image.width), std::int32_t(image.height), {}, {}, {}};
    p.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) throw std::runtime_error(image.message);
    pictures.push_back(std::move(p));
  }
  return pictures;
}

std::vector<int> parseLevels(const std::string& text) {
  std::vector<int> levels;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t comma = text.find(',', at);
    levels.push_back(std::stoi(text.substr(at, comma - at)));
    at = comma == std::string::npos ? text.size() : comma + 1;
  }
  return levels;
}

}  // namespace

int main(int argc, char** argv) {
  int repeat = 3;
  std::vector<int> levels{1, 6};
  bool rle = false;
  std::size_t bandBytes = kDefaultBandBytes;
  unsigned threads = 1;
  std::vector<std::pair<std::string, fs::path>> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeat" && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--levels" && i + 1 < argc) {
      levels = parseLevels(argv[++i]);
    } else if (arg == "--band-bytes" && i + 1 < argc) {
      bandBytes = std::size_t(std::max(1L, std::atol(argv[++i])));
    } else if (arg == "--threads" && i + 1 < argc) {
      threads = unsigned(std::max(0, std::atoi(argv[++i])));
    } else if (arg == "--rle") {
      rle = true;
    } else if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
      inputs.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
    } else {
      std::fprintf(stderr, "usage: qzmap_png_filters [--repeat N] [--levels 1,6] [--rle] [--band-bytes B] [--threads T] LABEL=PATH...\n");
      return 2;
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: qzmap_png_filters [--repeat N] [--levels 1,6] [--rle] [--band-bytes B] [--threads T] LABEL=PATH...\n");
    return 2;
  }
  std::printf("label kind size filter level bytes size/libpng ms time/libpng\n");
  for (const auto& [label, path] : inputs) {
    for (const Picture& p : picturesAt(label, path)) {
      std::size_t libpngBytes = 0;
      const double libpngMs = medianMs(repeat, [&] { return encodeLibpngDefault(p); }, libpngBytes);
      const std::string size = std::to_string(p.width) + "x" + std::to_string(p.height);
      std::printf("%s %s %s libpng-default - %zu 1.000 %.1f 1.000\n", p.label.c_str(), p.kind.c_str(),
                  size.c_str(), libpngBytes, libpngMs);
      for (const int level : levels) {
        for (const RowFilter filter : kEveryRowFilter) {
          EncodeOptions o;
          o.filter = filter;
          o.level = level;
          o.threads = threads;
          o.bandBytes = bandBytes;
          o.route = EncoderRoute::Banded;
          std::size_t bytes = 0;
          const double ms = medianMs(repeat, [&] { return encodeOurs(p, o); }, bytes);
          std::printf("%s %s %s %s %d %zu %.3f %.1f %.3f\n", p.label.c_str(), p.kind.c_str(), size.c_str(),
                      filterName(filter), level, bytes, double(bytes) / double(libpngBytes), ms, ms / libpngMs);
        }
        if (rle) {
          EncodeOptions o;
          o.filter = RowFilter::None;
          o.level = level;
          o.strategy = DeflateStrategy::Rle;
          o.threads = threads;
          o.bandBytes = bandBytes;
          o.route = EncoderRoute::Banded;
          std::size_t bytes = 0;
          const double ms = medianMs(repeat, [&] { return encodeOurs(p, o); }, bytes);
          std::printf("%s %s %s rle %d %zu %.3f %.1f %.3f\n", p.label.c_str(), p.kind.c_str(), size.c_str(), level,
                      bytes, double(bytes) / double(libpngBytes), ms, ms / libpngMs);
        }
      }
      // The choice the tool makes for this kind, routed by size as the
      // tool routes it: on one thread and on every core.
      const PictureKind kind = p.kind == "heights" ? PictureKind::Heights
                               : p.kind == "levels" ? PictureKind::Levels
                               : p.kind == "land"   ? PictureKind::LandMask
                                                    : PictureKind::Preview;
      std::size_t bytes = 0;
      const EncodeOptions one = optionsFor(kind, 1);
      const double oneMs = medianMs(repeat, [&] { return encodeOurs(p, one); }, bytes);
      const double allMs = medianMs(repeat, [&] { return encodeOurs(p, optionsFor(kind, 0)); }, bytes);
      std::printf("%s %s %s chosen:%s-%d%s %zu %.3f %.1f %.3f all-cores %.1f %.3f\n", p.label.c_str(),
                  p.kind.c_str(), size.c_str(), filterName(one.filter), one.level,
                  one.strategy == DeflateStrategy::Rle ? "-rle" : "", bytes, double(bytes) / double(libpngBytes),
                  oneMs, oneMs / libpngMs, allMs, allMs / libpngMs);
      std::fflush(stdout);
    }
  }
  return 0;
}
