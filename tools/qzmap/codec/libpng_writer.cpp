/*
 * Encodes one picture's rows as a PNG in memory. writeWithLibpng makes a Writer for the call, and
 * its write() drives libpng in the order it requires: header and settings, each row from the top,
 * then the end. Encoded bytes come back through onWrite, which gathers them in out_. An error
 * inside libpng jumps back to the guarded member that made the call; that member returns false,
 * and write() then throws.
 */
#include "codec/libpng_writer.hpp"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>

namespace qz::png {
namespace {

int libpngFilters(RowFilter filter) {
  switch (filter) {
    case RowFilter::None: return PNG_FILTER_NONE;
    case RowFilter::Sub: return PNG_FILTER_SUB;
    case RowFilter::Up: return PNG_FILTER_UP;
    case RowFilter::Average: return PNG_FILTER_AVG;
    case RowFilter::Paeth: return PNG_FILTER_PAETH;
    case RowFilter::Adaptive: break;
  }
  // Adaptive leaves the switch and lands here: with all filters allowed, libpng chooses one for
  // each row.
  return PNG_ALL_FILTERS;
}

// One libpng write into a byte vector. As in the decoder, every call into
// libpng goes through a member that calls setjmp and holds no object with a
// destructor, and nothing thrown crosses libpng.
class Writer {
 public:
  Writer() {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
      // The destructor does not run when a constructor throws, so a half-built libpng state has to
      // be released here.
      png_destroy_write_struct(&png_, nullptr);
      throw std::bad_alloc();
    }
    png_set_write_fn(png_, this, onWrite, nullptr);
  }
  ~Writer() { png_destroy_write_struct(&png_, &info_); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  std::vector<std::uint8_t> write(const PngRows& rows, const EncodeOptions& options) {
    if (!guardedStart(rows, options)) fail();
    std::vector<std::uint8_t> scratch(rows.rowBytes());  // a 16-bit row in PNG order
    for (std::uint32_t r = 0; r < rows.height; ++r) {
      if (!guardedRow(rows.row(r, scratch.data()).data())) fail();
    }
    if (!guardedEnd()) fail();
    // The bytes are moved out, so a Writer serves for one picture only.
    return std::move(out_);
  }

 private:
  [[noreturn]] void fail() const {
    // A failed allocation in onWrite also arrives as a plain false; the flag tells it apart from
    // libpng's own errors.
    if (outOfMemory_) throw std::bad_alloc();
    throw std::runtime_error(std::string("libpng cannot encode the picture: ") + message_);
  }
  bool guardedStart(const PngRows& rows, const EncodeOptions& options) {
    // setjmp gives 0 at first and 1 after the jump from onError. Each guarded member sets its own,
    // because the target is valid only while the function that called setjmp is still running.
    if (setjmp(png_jmpbuf(png_))) return false;
    png_set_IHDR(png_, info_, rows.width, rows.height, rows.bitDepth, int(rows.colour), PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png_, PNG_FILTER_TYPE_BASE, libpngFilters(options.filter));
    png_set_compression_level(png_, options.level);
    png_set_compression_strategy(png_, zlibStrategy(options.strategy));
    png_write_info(png_, info_);
    return true;
  }
  bool guardedRow(const std::uint8_t* row) {
    if (setjmp(png_jmpbuf(png_))) return false;
    // libpng copies the row before it transforms or filters it.
    png_write_row(png_, row);
    return true;
  }
  bool guardedEnd() {
    if (setjmp(png_jmpbuf(png_))) return false;
    png_write_end(png_, nullptr);
    return true;
  }

  static void onError(png_structp png, png_const_charp text) {
    auto* self = static_cast<Writer*>(png_get_error_ptr(png));
    std::snprintf(self->message_, sizeof self->message_, "%s", text ? text : "unknown error");
    // libpng requires that its error handler not return; the text is copied first because write()
    // reads it after the jump.
    png_longjmp(png, 1);
  }
  static void onWarning(png_structp, png_const_charp) {}
  static void onWrite(png_structp png, png_bytep data, png_size_t size) {
    auto* self = static_cast<Writer*>(png_get_io_ptr(png));
    try {
      self->out_.insert(self->out_.end(), data, data + size);
    } catch (const std::bad_alloc&) {
      // Set before png_error, which does not come back here.
      self->outOfMemory_ = true;
      png_error(png, "out of memory");
    }
  }

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  std::vector<std::uint8_t> out_;
  bool outOfMemory_ = false;
  char message_[160] = "unknown error";
};

}  // namespace

int zlibStrategy(DeflateStrategy strategy) {
  switch (strategy) {
    case DeflateStrategy::Default: return Z_DEFAULT_STRATEGY;
    case DeflateStrategy::Filtered: return Z_FILTERED;
    case DeflateStrategy::Rle: return Z_RLE;
  }
  // Reached only by a value that is none of the enumerators.
  return Z_DEFAULT_STRATEGY;
}

std::vector<std::uint8_t> writeWithLibpng(const PngRows& rows, const EncodeOptions& options) {
  Writer writer;
  return writer.write(rows, options);
}

}  // namespace qz::png
