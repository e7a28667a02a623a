/*
 * Reads encoded pictures into pixels and writes pixels as PNG bytes, handing the work to the PNG
 * and netpbm codecs. A picture first goes through readPictureHeader, and the format it stores then
 * decides which codec each decode call uses. Codec errors pass through named(), which puts the
 * file's name on them as a ToolError. The encoders take their options from chosenOptions(), which
 * reads the one piece of shared state, the process-wide thread count. Signed heights travel as
 * unsigned samples with the top bit flipped, the same way in both directions.
 */
#include "codec/images.hpp"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <optional>

#include "codec/netpbm_reader.hpp"
#include "codec/png_decoder.hpp"
#include "codec/png_header.hpp"
#include "map/map_data.hpp"
#include "platform/system_files.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// A signed height's bits with the top one flipped are height + 32768.
constexpr std::uint16_t kOffsetBits = 0x8000;

// 0 means not set: codingThreads() then asks usableCores(). Atomic, so setting it while another
// thread starts an encode is no data race.
std::atomic<unsigned> codingThreadCount{0};

// Formats known by their first bytes that the tool does not read.
struct KnownFormat {
  const char* name;
  std::vector<std::uint8_t> start;
};
// Gives the name of the first entry whose bytes begin the file, or null. P5 and P6 are absent
// because readPictureHeader takes those before it asks here.
const char* unreadFormat(std::span<const std::uint8_t> head) {
  static const std::vector<KnownFormat> formats{
      {"JPEG", {0xFF, 0xD8, 0xFF}},       {"BMP", {'B', 'M'}},
      {"GIF", {'G', 'I', 'F', '8'}},      {"Photoshop (PSD)", {'8', 'B', 'P', 'S'}},
      {"Radiance HDR", {'#', '?', 'R'}},  {"Softimage PIC", {0x53, 0x80, 0xF6, 0x34}},
      {"TIFF", {'I', 'I', '*', 0}},       {"TIFF", {'M', 'M', 0, '*'}},
      {"plain-text PBM", {'P', '1'}},     {"plain-text PGM", {'P', '2'}},
      {"plain-text PPM", {'P', '3'}},     {"PBM", {'P', '4'}},
      {"PAM", {'P', '7'}},                {"RIFF (WebP)", {'R', 'I', 'F', 'F'}},
      {"QOI", {'q', 'o', 'i', 'f'}},
  };
  for (const KnownFormat& f : formats) {
    // The size test comes first: std::equal would read past a head shorter than the entry's bytes.
    if (head.size() >= f.start.size() && std::equal(f.start.begin(), f.start.end(), head.begin())) return f.name;
  }
  return nullptr;
}

// What broke a file that starts as a PNG but has no readable header: the
// signature is made to show a transfer in text mode or over 7 bits.
const char* pngDamage(std::span<const std::uint8_t> head) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Compares only the letters PNG at bytes 1 to 3, so a file whose first byte was altered is still
  // recognised.
  if (head.size() < 4 || !std::equal(kSignature + 1, kSignature + 4, head.begin() + 1)) return nullptr;
  // 0x89 without its top bit is 0x09.
  if (head[0] == 0x09) return "its first byte lost its top bit, as a transfer over 7 bits does; copy it again as binary";
  if (head[0] != 0x89) return nullptr;
  // Bytes 4 to 7 hold a CR LF pair and a lone LF. Rewriting either kind of line end alters or
  // shifts these bytes.
  if (head.size() < 8 || !std::equal(kSignature + 4, kSignature + 8, head.begin() + 4)) {
    return "its line ends were changed, as a transfer in text mode does; copy it again in binary mode";
  }
  if (head.size() == 8) return "it ends after its signature";
  // 33 bytes are the 8 of the signature and the 25 of the IHDR chunk: length 4, type 4, data 13,
  // checksum 4.
  if (head.size() < 33) return "it ends within its header";
  return "its first chunk is not IHDR";
}

// Serves both formats: the limit check throws a PngError even for a PGM or PPM, so it is reworded
// here with the file's name.
void checkPixelCount(const std::string& name, std::uint64_t width, std::uint64_t height) {
  try {
    png::checkPixelCount(width, height, std::uint64_t(kMaxPicturePixels));
  } catch (const png::PngError& e) {
    throw ToolError(name, e.what());
  }
}

// Runs a decoder, its errors worded for the file's name.
template <class Decode>
auto named(const std::string& name, const Decode& decode) {
  // Only the two codecs' own errors are translated; other exceptions, such as std::bad_alloc, pass
  // through unchanged.
  try {
    return decode();
  } catch (const png::PngError& e) {
    throw ToolError(name, e.what());
  } catch (const netpbm::NetpbmError& e) {
    throw ToolError(name, e.what());
  }
}

// Parses the header again, because PictureHeader keeps neither the maximum value nor the data
// offset. The result is dereferenced unchecked, so call it only for a picture whose format is
// Netpbm, and inside named(), since parsing can throw.
netpbm::Header netpbmHeader(const EncodedPicture& picture) { return *netpbm::readHeader(picture.bytes); }

const char* ignoredExtra(png::GrayExtra extra) {
  switch (extra) {
    case png::GrayExtra::Alpha: return "its alpha channel";
    case png::GrayExtra::Transparency: return "its transparent gray (tRNS)";
    case png::GrayExtra::None: break;
  }
  return nullptr;
}

// The thread count is read at each encode, so a later setCodingThreads() affects the encodes that
// follow it.
png::EncodeOptions chosenOptions(png::PictureKind kind) { return png::optionsFor(kind, codingThreads()); }

}  // namespace

PictureHeader readPictureHeader(std::span<const std::uint8_t> head, const std::string& name) {
  if (head.empty()) throw ToolError(name, "is not an image (empty file)");
  if (const auto png = png::readHeader(head)) {
    checkPixelCount(name, png->width, png->height);
    // Colour type 0 is gray, 4 gray with alpha and 6 RGBA. The rest, RGB (2) and palette (3),
    // count as three channels, a palette by the colours it stands for.
    const int channels = png->colourType == 0 ? 1 : png->colourType == 4 ? 2 : png->colourType == 6 ? 4 : 3;
    return {int(png->width), int(png->height), channels, png->bitDepth == 16, PictureFormat::Png};
  }
  if (netpbm::looksLikeNetpbm(head)) {
    // Past the P5 or P6 mark readHeader either returns a header or throws, so the dereference
    // holds. A head cut off within a long comment is reported as a header that ends early.
    const netpbm::Header pnm = named(name, [&] { return *netpbm::readHeader(head); });
    checkPixelCount(name, pnm.width, pnm.height);
    return {int(pnm.width), int(pnm.height), int(pnm.channels), pnm.maxValue > 255, PictureFormat::Netpbm};
  }
  if (const char* damage = pngDamage(head)) throw ToolError(name, std::string("is a damaged PNG (") + damage + ")");
  if (const char* format = unreadFormat(head)) {
    throw ToolError(name, std::string("is a ") + format +
                              " picture; qzmap reads PNG and binary PGM and PPM (P5, P6): convert it "
                              "first, e.g. with ImageMagick's convert FILE picture.png");
  }
  throw ToolError(name, "is not an image (unknown image type; qzmap reads PNG and binary PGM and PPM)");
}

// For 1000 x 1000 pixels: 9,000,000 + 1,048,576 = 10,048,576 bytes.
std::uint64_t encodedSizeLimit(std::uint64_t pixels) { return pixels * 9 + (std::uint64_t{1} << 20); }

Gray8 decodeAsGray(const EncodedPicture& picture, const std::string& name) {
  return named(name, [&] {
    return picture.header.format == PictureFormat::Png
               ? png::decodeAsGray(picture.bytes, std::uint64_t(kMaxPicturePixels))
               : netpbm::decodeAsGray(picture.bytes, netpbmHeader(picture));
  });
}

HeightPicture decodeHeightPicture(const EncodedPicture& picture, const std::string& name) {
  return named(name, [&] {
    if (picture.header.format == PictureFormat::Netpbm) {
      const netpbm::Header pnm = netpbmHeader(picture);
      // The PGM's own maximum goes along, because its samples are not stretched to 16 bits: with a
      // maximum of 1023 the highest sample stays 1023. The cast loses nothing, as readHeader
      // refuses maxima above 65535.
      return HeightPicture{netpbm::decodeGrayHeights(picture.bytes, pnm), std::uint16_t(pnm.maxValue), nullptr};
    }
    png::GrayHeights png = png::decodeGrayHeights(picture.bytes, std::uint64_t(kMaxPicturePixels));
    return HeightPicture{std::move(png.image), 65535, ignoredExtra(png.ignored)};
  });
}

Gray8 decodeGray8(const EncodedPicture& picture, const std::string& name) {
  return named(name, [&] {
    return picture.header.format == PictureFormat::Png
               ? png::decodeGray8(picture.bytes, std::uint64_t(kMaxPicturePixels))
               : netpbm::decodeGray8(picture.bytes, netpbmHeader(picture));
  });
}

Gray16 decodeGray16(const EncodedPicture& picture, const std::string& name) {
  return named(name, [&] {
    return picture.header.format == PictureFormat::Png
               ? png::decodeGray16(picture.bytes, std::uint64_t(kMaxPicturePixels))
               : netpbm::decodeGray16(picture.bytes, netpbmHeader(picture));
  });
}

void decodeHeightsInto(const EncodedPicture& picture, const std::string& name, std::span<std::int16_t> grid) {
  // int16_t and uint16_t may alias: the samples land in the grid itself.
  const std::span<std::uint16_t> samples(reinterpret_cast<std::uint16_t*>(grid.data()), grid.size());
  // A PNG is decoded straight into the grid, the top bit flipped by the decoder, so no second
  // image of the same size is held.
  if (picture.header.format == PictureFormat::Png) {
    named(name, [&] {
      png::decodeGray16Into(picture.bytes, std::uint64_t(kMaxPicturePixels), samples, kOffsetBits);
      return 0;
    });
    return;
  }
  const Gray16 image = decodeGray16(picture, name);
  // A netpbm picture is decoded into its own image first; a size other than the grid's would make
  // the copy below write past the grid or leave part of it unfilled.
  if (image.pixels.size() != samples.size()) throw ToolError(name, "does not hold the grid's samples");
  // Pixel 32768 (0x8000) becomes 0; pixel 32767 becomes 0xFFFF, which the grid reads as height -1.
  std::transform(image.pixels.begin(), image.pixels.end(), samples.begin(),
                 [](std::uint16_t v) { return std::uint16_t(v ^ kOffsetBits); });
}

void setCodingThreads(unsigned threads) { codingThreadCount.store(threads); }
// Storing 0 through setCodingThreads() brings back the default of one thread per usable core.
unsigned codingThreads() {
  const unsigned set = codingThreadCount.load();
  return set != 0 ? set : usableCores();
}

std::vector<std::uint8_t> encodeGray8Png(const Gray8& image, png::PictureKind kind) {
  return png::encodeGray8(image, chosenOptions(kind));
}

std::vector<std::uint8_t> encodeRgbPng(std::int32_t width, std::int32_t height,
                                       std::span<const std::uint8_t> rgb) {
  return png::encodeRgb(width, height, rgb, chosenOptions(png::PictureKind::Preview));
}

std::vector<std::uint8_t> encodeGray16Png(const Gray16& image) {
  return png::encodeGray16(image, chosenOptions(png::PictureKind::Heights));
}

std::vector<std::uint8_t> encodeHeightsPng(std::int32_t width, std::int32_t height,
                                           std::span<const std::int16_t> grid) {
  // A view of the grid's own memory, not a copy. The encoder applies kOffsetBits, so height -32768
  // is written as 0 and height 0 as 32768, which decodeHeightsInto() undoes.
  const std::span<const std::uint16_t> samples(reinterpret_cast<const std::uint16_t*>(grid.data()), grid.size());
  return png::encodeGray16(width, height, samples, kOffsetBits, chosenOptions(png::PictureKind::Heights));
}

}  // namespace qz::tool
