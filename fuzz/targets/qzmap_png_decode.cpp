// qzmap's PNG decoders over any bytes: the first byte picks the decoder (a
// picture as gray, an 8-bit or a 16-bit map file, a picture of heights),
// the rest is the file.
// A decoder may only fail with a PngError; any other exception or crash is
// a finding. A picture that decodes must have the size its header gives,
// and a small one must come back unchanged through both writers.
#include <cstdint>
#include <span>

#include "fuzz_check.hpp"
#include "fuzz_input.hpp"
#include "codec/png_decoder.hpp"
#include "codec/png_encoder.hpp"
#include "codec/png_header.hpp"

using namespace qz::fuzz;
using namespace qz::png;

namespace {

// The tool's limit: the height grid of the largest map.
constexpr std::uint64_t kMaxPixels = std::uint64_t{4097} * 4097;

template <class Pixel>
void checkImage(const Image<Pixel>& image, std::span<const std::uint8_t> file) {
  const std::optional<Header> header = readHeader(file);
  QZ_FUZZ_CHECK(header && header->width == std::uint32_t(image.width) &&
                header->height == std::uint32_t(image.height));
  QZ_FUZZ_CHECK(image.pixels.size() == std::size_t(image.width) * std::size_t(image.height));
}

template <class Pixel, class Decode, class Encode>
void checkRoundTrip(const Image<Pixel>& image, Decode decode, Encode encode) {
  if (image.pixels.size() > 64 * 64) return;
  for (const EncoderRoute route : {EncoderRoute::Libpng, EncoderRoute::Banded}) {
    EncodeOptions options;
    options.route = route;
    options.bandBytes = 100;
    options.threads = 2;
    const Image<Pixel> again = decode(encode(image, options), kMaxPixels);
    QZ_FUZZ_CHECK(again.width == image.width && again.height == image.height && again.pixels == image.pixels);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const std::uint32_t decoder = in.pick(4);
  const std::span<const std::uint8_t> file = in.rest();
  try {
    if (decoder == 0) {
      const Gray8 image = decodeAsGray(file, kMaxPixels);
      checkImage(image, file);
      checkRoundTrip(image, decodeGray8, encodeGray8);
    } else if (decoder == 1) {
      const Gray8 image = decodeGray8(file, kMaxPixels);
      checkImage(image, file);
      checkRoundTrip(image, decodeGray8, encodeGray8);
    } else if (decoder == 3) {
      const GrayHeights heights = decodeGrayHeights(file, kMaxPixels);
      checkImage(heights.image, file);
      checkRoundTrip(heights.image, decodeGray16, static_cast<std::vector<std::uint8_t> (*)(const Gray16&, const EncodeOptions&)>(encodeGray16));
    } else {
      const Gray16 image = decodeGray16(file, kMaxPixels);
      checkImage(image, file);
      checkRoundTrip(image, decodeGray16, static_cast<std::vector<std::uint8_t> (*)(const Gray16&, const EncodeOptions&)>(encodeGray16));
    }
  } catch (const PngError&) {
    // a refusal: what the decoders are for
  }
  return 0;
}
