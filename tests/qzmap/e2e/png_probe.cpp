// Reads the tool's PNGs for the end-to-end tests, so that they compare
// decoded pixels rather than file bytes, and writes a test picture.
//   png_probe size FILE            prints "W H CHANNELS BITS"
//   png_probe same A B             exit 0 when A and B decode to equal pixels
//   png_probe flipped A B ROWS     exit 0 when B is A with its first ROWS
//                                  pixel rows in reverse order, the rest equal
//   png_probe colours FILE [L R]   prints the share of relief colours:
//                                  "sea S coast C green G white W other O",
//                                  of the columns from L to R (shares of the
//                                  width, default 0 1)
//   png_probe frame FILE           prints the share of the picture's width or
//                                  height left empty on each side of what
//                                  differs from its top-left pixel (the sky):
//                                  "left L right R top T bottom B"
//   png_probe pixels FILE          prints every sample, one a line, row
//                                  after row (one channel images)
//   png_probe ramp FILE W H        writes a W x H 8-bit gray PNG whose
//                                  column c holds level c * 255 / (W - 1)
//   png_probe fill FILE W H LEVEL  writes a W x H 8-bit gray PNG of LEVEL
//   png_probe gray16 FILE W H S... writes a W x H 16-bit gray PNG of the
//                                  samples S, row after row
#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "store/file_io.hpp"
#include "codec/images.hpp"
#include "tool_error.hpp"
#include "platform/utf8_args.hpp"

namespace {

struct Decoded {
  int width = 0, height = 0, channels = 0, bits = 8;
  std::vector<unsigned char> bytes;  // row after row, as decoded
};

// libpng's own read of the whole picture, every channel kept, 16-bit
// samples in the machine's order: an independent reading of what the tool
// wrote.
Decoded decode(const std::string& name) {
  const auto file = qz::tool::readFileAtMost(qz::tool::pathFromUtf8(name), std::uint64_t{1} << 30, "a test picture");
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) throw qz::tool::ToolError(name, "is not a PNG");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  struct Source {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at;
  } source{&file, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw qz::tool::ToolError(name, "cannot be decoded");
  }
  png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(p));
    if (n > s->bytes->size() - s->at) png_error(p, "short");
    std::memcpy(out, s->bytes->data() + s->at, n);
    s->at += n;
  });
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  const int transforms = PNG_TRANSFORM_EXPAND | (std::endian::native == std::endian::little ? PNG_TRANSFORM_SWAP_ENDIAN : 0);
  png_read_png(png, info, transforms, nullptr);
  Decoded d;
  d.width = int(png_get_image_width(png, info));
  d.height = int(png_get_image_height(png, info));
  d.channels = png_get_channels(png, info);
  d.bits = png_get_bit_depth(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  png_bytepp rows = png_get_rows(png, info);
  for (int r = 0; r < d.height; ++r) d.bytes.insert(d.bytes.end(), rows[r], rows[r] + rowBytes);
  png_destroy_read_struct(&png, &info, nullptr);
  return d;
}

bool sameShape(const Decoded& a, const Decoded& b) {
  return a.width == b.width && a.height == b.height && a.channels == b.channels && a.bits == b.bits;
}

int flipped(const Decoded& a, const Decoded& b, int rows) {
  if (!sameShape(a, b) || rows > a.height) return 1;
  const std::size_t stride = a.bytes.size() / a.height;
  for (int r = 0; r < a.height; ++r) {
    const int from = r < rows ? rows - 1 - r : r;
    if (std::memcmp(&a.bytes[from * stride], &b.bytes[r * stride], stride) != 0) return 1;
  }
  return 0;
}

// Classes of the library's band colours after slope shading: blue sea,
// yellow coast, green land, white high ground.
int colours(const Decoded& d, double from = 0.0, double to = 1.0) {
  if (d.channels < 3 || d.bits != 8) return 1;
  std::size_t sea = 0, coast = 0, green = 0, white = 0, other = 0, pixels = 0;
  const int first = int(from * d.width), last = int(to * d.width);
  for (std::size_t i = 0; i < std::size_t(d.width) * d.height; ++i) {
    const int x = int(i % std::size_t(d.width));
    if (x < first || x >= last) continue;
    ++pixels;
    const int r = d.bytes[i * d.channels], g = d.bytes[i * d.channels + 1],
              b = d.bytes[i * d.channels + 2];
    if (b > 60 && b > 2 * r && b > 2 * g) ++sea;
    else if (r > 100 && g > 60 && b < 40 && r > g) ++coast;
    else if (g > 60 && g > r && b < 40) ++green;
    else if (r > 140 && g > 140 && b > 140) ++white;
    else ++other;
  }
  if (pixels == 0) return 1;
  const double n = double(pixels);
  std::printf("sea %.4f coast %.4f green %.4f white %.4f other %.4f\n", sea / n, coast / n,
              green / n, white / n, other / n);
  return 0;
}

// Margins of everything that is not sky, sky being the top-left pixel's
// colour; an empty picture reports 1 for every side.
int frame(const Decoded& d) {
  if (d.bits != 8) return 1;
  const auto at = [&](int x, int y) { return &d.bytes[(std::size_t(y) * d.width + x) * d.channels]; };
  int left = d.width, right = -1, top = d.height, bottom = -1;
  for (int y = 0; y < d.height; ++y) {
    for (int x = 0; x < d.width; ++x) {
      if (std::memcmp(at(x, y), at(0, 0), std::size_t(d.channels)) == 0) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) left = right = d.width, top = bottom = d.height;  // nothing but sky
  const double w = d.width, h = d.height;
  std::printf("left %.4f right %.4f top %.4f bottom %.4f\n", left / w, (d.width - 1 - right) / w,
              top / h, (d.height - 1 - bottom) / h);
  return 0;
}

int pixels(const Decoded& d) {
  if (d.channels != 1) return 1;
  const std::size_t bytesPerSample = std::size_t(d.bits / 8);
  for (std::size_t i = 0; i < d.bytes.size(); i += bytesPerSample) {
    // 16-bit samples come in the machine's own order.
    std::uint16_t sample = d.bytes[i];
    if (bytesPerSample == 2) std::memcpy(&sample, &d.bytes[i], 2);
    std::printf("%u\n", unsigned(sample));
  }
  return 0;
}

// level(c): the level of column c.
template <class Level>
int writePicture(const std::string& path, int width, int height, Level level) {
  if (width < 1 || height < 1) return 2;
  qz::tool::Gray8 image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height)};
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) image.pixels[std::size_t(r) * width + c] = level(c);
  }
  qz::tool::writeFileAtomically(qz::tool::pathFromUtf8(path), qz::tool::encodeGray8Png(image));
  return 0;
}

int writeGray16(const std::string& path, int width, int height, const std::vector<std::string>& samples) {
  if (width < 1 || height < 1 || samples.size() != std::size_t(width) * std::size_t(height)) return 2;
  qz::tool::Gray16 image{width, height, {}};
  for (const std::string& s : samples) image.pixels.push_back(std::uint16_t(std::stoul(s)));
  qz::tool::writeFileAtomically(qz::tool::pathFromUtf8(path), qz::tool::encodeGray16Png(image));
  return 0;
}

}  // namespace

int main(int argc, char** args) {
  try {
    const std::vector<std::string> argv = qz::tool::utf8Arguments(argc, args);
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "size" && argc == 3) {
      const Decoded d = decode(argv[2]);
      std::printf("%d %d %d %d\n", d.width, d.height, d.channels, d.bits);
      return 0;
    }
    if (what == "same" && argc == 4) {
      const Decoded a = decode(argv[2]), b = decode(argv[3]);
      return sameShape(a, b) && a.bytes == b.bytes ? 0 : 1;
    }
    if (what == "flipped" && argc == 5) return flipped(decode(argv[2]), decode(argv[3]), std::stoi(argv[4]));
    if (what == "colours" && argc == 3) return colours(decode(argv[2]));
    if (what == "colours" && argc == 5) return colours(decode(argv[2]), std::stod(argv[3]), std::stod(argv[4]));
    if (what == "frame" && argc == 3) return frame(decode(argv[2]));
    if (what == "pixels" && argc == 3) return pixels(decode(argv[2]));
    if (what == "ramp" && argc == 5) {
      const int width = std::stoi(argv[3]);
      if (width < 2) return 2;
      return writePicture(argv[2], width, std::stoi(argv[4]),
                          [&](int c) { return std::uint8_t(c * 255 / (width - 1)); });
    }
    if (what == "fill" && argc == 6) {
      const auto level = std::uint8_t(std::stoi(argv[5]));
      return writePicture(argv[2], std::stoi(argv[3]), std::stoi(argv[4]), [&](int) { return level; });
    }
    if (what == "gray16" && argc >= 5) {
      return writeGray16(argv[2], std::stoi(argv[3]), std::stoi(argv[4]),
                         std::vector<std::string>(argv.begin() + 5, argv.end()));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "png_probe: %s\n", e.what());
    return 3;
  }
  std::fprintf(stderr, "png_probe: bad arguments\n");
  return 2;
}
