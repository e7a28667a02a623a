// Writes one file of each kind the codec writes into the folder it is
// given, for pngcheck to judge: every filter through both writers, bands of
// one row and of many, sides of 1, the three colour kinds.
//   qzmap_png_samples FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codec/png_encoder.hpp"

using namespace qz::png;

namespace {

void save(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qzmap_png_samples FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  struct Size {
    std::int32_t w, h;
  };
  for (const Size s : {Size{1, 1}, Size{1, 19}, Size{23, 1}, Size{97, 61}}) {
    Gray16 heights{s.w, s.h, {}};
    Gray8 levels{s.w, s.h, {}};
    std::vector<std::uint8_t> rgb;
    for (std::int32_t y = 0; y < s.h; ++y) {
      for (std::int32_t x = 0; x < s.w; ++x) {
        heights.pixels.push_back(std::uint16_t(40000 + 300 * x - 211 * y + (x * y) % 13));
        levels.pixels.push_back(std::uint8_t(x * 7 + y * 3));
        rgb.insert(rgb.end(), {std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)});
      }
    }
    for (const RowFilter filter : kEveryRowFilter) {
      for (const EncoderRoute route : {EncoderRoute::Libpng, EncoderRoute::Banded}) {
        EncodeOptions o;
        o.filter = filter;
        o.route = route;
        o.bandBytes = 200;
        o.threads = 3;
        const std::string name = folder + "/" + std::to_string(s.w) + "x" + std::to_string(s.h) + "-" +
                                 filterName(filter) + (route == EncoderRoute::Banded ? "-banded" : "-libpng");
        save(name + "-gray16.png", encodeGray16(heights, o));
        save(name + "-gray8.png", encodeGray8(levels, o));
        save(name + "-rgb.png", encodeRgb(s.w, s.h, rgb, o));
      }
    }
  }
  return 0;
}
