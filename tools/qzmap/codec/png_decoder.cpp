#include "codec/png_decoder.hpp"

#include <png.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codec/png_header.hpp"

namespace qz::png {
namespace {

// One libpng read over a byte span. libpng reports errors by longjmp, so
// every call into it goes through a member that calls setjmp and holds no
// object with a destructor; the error's text is kept for the PngError the
// caller throws once the jump has landed.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> file) : file_(file) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
      png_destroy_read_struct(&png_, nullptr, nullptr);
      throw PngError("cannot be decoded (out of memory)");
    }
    png_set_read_fn(png_, this, onRead);
    // The caller's pixel limit is the one that counts; libpng's default
    // caps a side at a million pixels.
    png_set_user_limits(png_, 0x7fffffff, 0x7fffffff);
  }
  ~Reader() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // Up to the first pixel data: the header and every chunk before it.
  void readInfo() {
    if (!guardedReadInfo()) throw PngError("is not an image (" + std::string(message_) + ")");
  }
  void readRow(std::uint8_t* row) {
    if (!guardedReadRow(row)) failDecoding();
  }
  // The chunks after the pixels, up to IEND, with their checksums.
  void readEnd() {
    if (!guardedReadEnd()) failDecoding();
  }
  // After the transforms are set: the row as the rows will come.
  std::size_t updatedRowBytes() {
    if (!guardedUpdateInfo()) failDecoding();
    return png_get_rowbytes(png_, info_);
  }

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }
  std::uint32_t width() const { return png_get_image_width(png_, info_); }
  std::uint32_t height() const { return png_get_image_height(png_, info_); }
  int bitDepth() const { return png_get_bit_depth(png_, info_); }
  int colourType() const { return png_get_color_type(png_, info_); }
  bool hasTransparency() const { return png_get_valid(png_, info_, PNG_INFO_tRNS) != 0; }
  bool interlaced() const { return png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE; }
  int passes() { return png_set_interlace_handling(png_); }

 private:
  [[noreturn]] void failDecoding() const {
    throw PngError("cannot be decoded (" + std::string(message_) + ")");
  }
  bool guardedReadInfo() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_info(png_, info_);
    return true;
  }
  bool guardedReadRow(std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_row(png_, row, nullptr);
    return true;
  }
  bool guardedReadEnd() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_end(png_, nullptr);
    return true;
  }
  bool guardedUpdateInfo() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_read_update_info(png_, info_);
    return true;
  }

  static void onError(png_structp png, png_const_charp text) {
    auto* self = static_cast<Reader*>(png_get_error_ptr(png));
    std::snprintf(self->message_, sizeof self->message_, "%s", text ? text : "unknown error");
    png_longjmp(png, 1);
  }
  static void onWarning(png_structp, png_const_charp) {}  // what libpng repairs is no error
  static void onRead(png_structp png, png_bytep out, png_size_t count) {
    auto* self = static_cast<Reader*>(png_get_io_ptr(png));
    if (count > self->file_.size() - self->at_) png_error(png, "the file ends early");
    std::memcpy(out, self->file_.data() + self->at_, count);
    self->at_ += count;
  }

  std::span<const std::uint8_t> file_;
  std::size_t at_ = 0;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  char message_[160] = "unknown error";
};

// A reader past the header, with the picture's size checked.
void start(Reader& reader, std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
  if (file.empty()) throw PngError("is not an image (empty file)");
  if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) {
    throw PngError("is not an image (not a PNG file)");
  }
  // The format puts IHDR first; libpng lets ancillary chunks come before
  // it, which would hide the size from a reader that judges a file by its
  // first bytes. The size is checked first, in that reader's words; libpng
  // then checks the header as a whole.
  const std::optional<Header> header = readHeader(file);
  if (!header) throw PngError("is not an image (its first chunk is not IHDR)");
  checkPixelCount(header->width, header->height, maxPixels);
  reader.readInfo();
  checkPixelCount(reader.width(), reader.height(), maxPixels);
}

template <class Pixel>
Image<Pixel> emptyImage(const Reader& reader) {
  Image<Pixel> image{std::int32_t(reader.width()), std::int32_t(reader.height()), {}};
  image.pixels.resize(std::size_t(reader.width()) * reader.height());
  return image;
}

// Every pass's rows straight into the picture: libpng merges the passes of
// an interlaced file in place.
void readRowsInto(Reader& reader, std::uint8_t* first, std::size_t rowBytes, std::uint32_t height,
                  int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    for (std::uint32_t r = 0; r < height; ++r) reader.readRow(first + std::size_t(r) * rowBytes);
  }
}

template <class Pixel>
void readRowsInto(Reader& reader, Image<Pixel>& image, int passes) {
  readRowsInto(reader, reinterpret_cast<std::uint8_t*>(image.pixels.data()),
               std::size_t(image.width) * sizeof(Pixel), std::uint32_t(image.height), passes);
}

// Whether a gray picture may carry an alpha channel or a transparent gray:
// a map file may not, a picture of heights may (they are left unread).
enum class GrayExtras : bool { Refused, Ignored };

// A reader set to give rows of one gray sample of Pixel's size each; the
// passes to read.
template <class Pixel>
int startSingleGray(Reader& reader, std::span<const std::uint8_t> file, std::uint64_t maxPixels,
                    GrayExtras extras = GrayExtras::Refused) {
  start(reader, file, maxPixels);
  const bool sixteen = sizeof(Pixel) == 2;
  const bool extrasIgnored = extras == GrayExtras::Ignored;
  const bool alpha = reader.colourType() == PNG_COLOR_TYPE_GRAY_ALPHA;
  const bool gray = reader.colourType() == PNG_COLOR_TYPE_GRAY || (alpha && extrasIgnored);
  if (!gray || (reader.bitDepth() == 16) != sixteen || (reader.hasTransparency() && !extrasIgnored)) {
    throw PngError(sixteen ? "is not a 16-bit grayscale image" : "is not an 8-bit grayscale image");
  }
  // A transparent gray (tRNS) is applied only when asked for: it is not.
  if (alpha) png_set_strip_alpha(reader.png());
  if (reader.bitDepth() < 8) png_set_expand_gray_1_2_4_to_8(reader.png());
  if (sixteen && std::endian::native == std::endian::little) png_set_swap(reader.png());
  const int passes = reader.passes();
  if (reader.updatedRowBytes() != std::size_t(reader.width()) * sizeof(Pixel)) {
    throw PngError("cannot be decoded (unexpected row size)");
  }
  return passes;
}

template <class Pixel>
Image<Pixel> decodeSingleGray(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
  Reader reader(file);
  const int passes = startSingleGray<Pixel>(reader, file, maxPixels);
  Image<Pixel> image = emptyImage<Pixel>(reader);
  readRowsInto(reader, image, passes);
  reader.readEnd();
  return image;
}

// One row of 1 to 4 channels of 8 bits as gray: channel 0 of gray (+alpha),
// luma of colour (+alpha).
void rowToGray(const std::uint8_t* row, unsigned channels, std::size_t width, std::uint8_t* gray) {
  if (channels <= 2) {
    for (std::size_t x = 0; x < width; ++x) gray[x] = row[x * channels];
  } else {
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint8_t* p = row + x * channels;
      gray[x] = luma(p[0], p[1], p[2]);
    }
  }
}

}  // namespace

Gray8 decodeGray8(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
  return decodeSingleGray<std::uint8_t>(file, maxPixels);
}

Gray16 decodeGray16(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
  return decodeSingleGray<std::uint16_t>(file, maxPixels);
}

GrayHeights decodeGrayHeights(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
  Reader reader(file);
  const int passes = startSingleGray<std::uint16_t>(reader, file, maxPixels, GrayExtras::Ignored);
  GrayHeights heights{emptyImage<std::uint16_t>(reader), GrayExtra::None};
  // The reader's colour type is the rows' now, the alpha stripped: the
  // file's is in its header.
  if (readHeader(file)->colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    heights.ignored = GrayExtra::Alpha;
  } else if (reader.hasTransparency()) {
    heights.ignored = GrayExtra::Transparency;
  }
  readRowsInto(reader, heights.image, passes);
  reader.readEnd();
  return heights;
}

void decodeGray16Into(std::span<const std::uint8_t> file, std::uint64_t maxPixels,
                      std::span<std::uint16_t> samples, std::uint16_t sampleXor) {
  Reader reader(file);
  const int passes = startSingleGray<std::uint16_t>(reader, file, maxPixels);
  if (std::uint64_t(reader.width()) * reader.height() != samples.size()) {
    throw PngError("is " + std::to_string(reader.width()) + " x " + std::to_string(reader.height()) +
                   " pixels, not the " + std::to_string(samples.size()) + " samples expected");
  }
  readRowsInto(reader, reinterpret_cast<std::uint8_t*>(samples.data()), std::size_t(reader.width()) * 2,
               reader.height(), passes);
  reader.readEnd();
  if (sampleXor != 0) {
    for (std::uint16_t& sample : samples) sample ^= sampleXor;
  }
}

Gray8 decodeAsGray(std::span<const std::uint8_t> file, std::uint64_t maxPixels) {
  Reader reader(file);
  start(reader, file, maxPixels);
  // Everything to 8-bit samples of gray, gray + alpha, RGB or RGBA; a
  // transparent colour (tRNS) stays unused, as all alpha is.
  if (reader.colourType() == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(reader.png());
  if (reader.colourType() == PNG_COLOR_TYPE_GRAY && reader.bitDepth() < 8) {
    png_set_expand_gray_1_2_4_to_8(reader.png());
  }
  if (reader.bitDepth() == 16) png_set_strip_16(reader.png());
  const int passes = reader.passes();
  const std::size_t rowBytes = reader.updatedRowBytes();
  const unsigned channels = png_get_channels(reader.png(), reader.info());
  if (channels < 1 || channels > 4 || rowBytes != std::size_t(reader.width()) * channels) {
    throw PngError("cannot be decoded (unexpected row size)");
  }
  Gray8 image = emptyImage<std::uint8_t>(reader);
  const std::size_t width = reader.width();
  if (channels == 1) {
    readRowsInto(reader, image, passes);
  } else if (passes == 1) {
    std::vector<std::uint8_t> row(rowBytes);
    for (std::int32_t r = 0; r < image.height; ++r) {
      reader.readRow(row.data());
      rowToGray(row.data(), channels, width, image.pixels.data() + std::size_t(r) * width);
    }
  } else {
    // The passes of an interlaced colour file meet only in the whole
    // picture, so that one kind is decoded whole and then converted.
    std::vector<std::uint8_t> whole(rowBytes * image.height);
    for (int pass = 0; pass < passes; ++pass) {
      for (std::int32_t r = 0; r < image.height; ++r) reader.readRow(whole.data() + std::size_t(r) * rowBytes);
    }
    for (std::int32_t r = 0; r < image.height; ++r) {
      rowToGray(whole.data() + std::size_t(r) * rowBytes, channels, width,
                image.pixels.data() + std::size_t(r) * width);
    }
  }
  reader.readEnd();
  return image;
}

}  // namespace qz::png
