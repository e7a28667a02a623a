/*
 * Encodes a picture as PNG by cutting its rows into bands that runJobs compresses independently,
 * each into its own slot. Every band but the last comes back as a finished IDAT chunk; the last
 * stays open, because the checksum that ends the stream needs all bands. writeBanded closes it
 * once the jobs are done and copies the chunks in band order between header and IEND. Band limits
 * come from the picture and bandBytes, not from the thread count, so the number of threads does
 * not change the file's bytes.
 */
#include "codec/banded_writer.hpp"

#include <zlib.h>

#include <algorithm>
#include <new>
#include <stdexcept>

#include "codec/band_threads.hpp"
#include "codec/libpng_writer.hpp"
#include "codec/png_chunks.hpp"
#include "codec/row_filters.hpp"

namespace qz::png {
namespace {

struct Band {
  std::uint32_t firstRow = 0, rows = 0;
};

struct CompressedBand {
  std::vector<std::uint8_t> chunk;  // an IDAT chunk from offset 0, finished but for the last band's
  std::uint32_t adler = 1;          // of the band's filtered bytes
  std::size_t filteredBytes = 0;
};

// The zlib stream's two leading bytes: deflate with a 32 KiB window, the
// level class zlib itself would write, and the check bits.
void appendZlibHeader(std::vector<std::uint8_t>& out, const EncodeOptions& options) {
  const unsigned levelClass = options.level < 2 ? 0 : options.level < 6 ? 1 : options.level == 6 ? 2 : 3;
  unsigned header = (0x78u << 8) | (levelClass << 6);
  // Makes the two bytes, read as one big-endian number, a multiple of 31 as zlib requires: level 6
  // gives 0x7880 = 30848, remainder 3, so 28 is added and the header is 0x789C.
  header += 31 - header % 31;
  out.push_back(std::uint8_t(header >> 8));
  out.push_back(std::uint8_t(header));
}

// The band's rows filtered one after the other.
std::vector<std::uint8_t> filterBand(const PngRows& rows, const Band& band, RowFilter filter) {
  const std::size_t rowBytes = rows.rowBytes();
  std::vector<std::uint8_t> filtered(std::size_t(band.rows) * (1 + rowBytes));
  std::vector<std::uint8_t> scratch(2 * rowBytes), zeros;
  std::span<const std::uint8_t> prev;
  // PNG filters the first row against a row of zeros. Any other band starts from the unfiltered
  // row above it, read from the picture, so no band waits for another. That row may take scratch's
  // lower half, which is why the loop begins with the upper one.
  if (band.firstRow == 0) {
    zeros.assign(rowBytes, 0);
    prev = zeros;
  } else {
    prev = rows.row(band.firstRow - 1, scratch.data());
  }
  // Pixels smaller than a byte are filtered against the byte before, so the distance is at least
  // 1.
  RowFilterer filterer(filter, rowBytes, std::max(1u, rows.pixelBytes()));
  for (std::uint32_t i = 0; i < band.rows; ++i) {
    // A turned row lives in scratch's halves in turn, so prev stays valid.
    const std::span<const std::uint8_t> cur = rows.row(band.firstRow + i, scratch.data() + (i % 2 == 0 ? rowBytes : 0));
    filterer.filter(prev, cur, filtered.data() + std::size_t(i) * (1 + rowBytes));
    prev = cur;
  }
  return filtered;
}

// Deflates all of in onto out with one flush mode, growing out as needed.
void deflateAll(z_stream& stream, std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out, int flush) {
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = uInt(in.size());
  std::size_t used = out.size();
  // deflateBound is meant for a single Z_FINISH call; the spare bytes leave room for a flush
  // marker, and the loop grows out if that is still too little.
  out.resize(used + deflateBound(&stream, uLong(in.size())) + 16);
  for (;;) {
    // Set anew on each pass, since resize may have moved the buffer.
    stream.next_out = out.data() + used;
    stream.avail_out = uInt(out.size() - used);
    const int status = deflate(&stream, flush);
    if (status == Z_STREAM_ERROR) throw std::runtime_error("deflate failed");
    used = out.size() - stream.avail_out;
    // A flush is complete only when deflate returns with output space left; a full buffer may hide
    // pending bytes, so the call is repeated with the same flush mode. Z_BUF_ERROR just means
    // there was nothing left to do.
    const bool done = flush == Z_FINISH ? status == Z_STREAM_END : stream.avail_out != 0;
    if (done) break;
    out.resize(out.size() + out.size() / 2 + 64);
  }
  out.resize(used);
}

CompressedBand compressBand(const PngRows& rows, const Band& band, bool first, bool last,
                            const EncodeOptions& options) {
  const std::vector<std::uint8_t> filtered = filterBand(rows, band, options.filter);
  CompressedBand result;
  result.filteredBytes = filtered.size();
  result.adler = std::uint32_t(adler32(adler32(0L, Z_NULL, 0), filtered.data(), uInt(filtered.size())));
  z_stream stream{};
  // Negative window bits ask for raw deflate with a 32 KiB window and no zlib header or trailer,
  // which would otherwise stand in the middle of the joined stream.
  if (deflateInit2(&stream, options.level, Z_DEFLATED, -15, 8, zlibStrategy(options.strategy)) != Z_OK) {
    throw std::bad_alloc();
  }
  try {
    beginChunk(result.chunk, "IDAT");
    if (first) appendZlibHeader(result.chunk, options);
    deflateAll(stream, filtered, result.chunk, last ? Z_FINISH : Z_FULL_FLUSH);
    if (!last) finishChunk(result.chunk, 0);
  } catch (...) {
    // z_stream has no destructor, so its memory must be released by hand when growing the chunk or
    // deflating throws.
    deflateEnd(&stream);
    throw;
  }
  deflateEnd(&stream);
  return result;
}

// Rounds up to whole rows, at least one: with bandBytes 1000 and 300-byte rows, (1000 + 300) / 301
// = 4 rows, so 10 rows give bands of 4, 4 and 2. Needs a height of at least 1, for the clamp and
// for writeBanded's front() and back().
std::vector<Band> bandsOf(const PngRows& rows, std::size_t bandBytes) {
  const std::size_t filteredRow = 1 + rows.rowBytes();
  const std::uint32_t rowsPerBand =
      std::uint32_t(std::clamp<std::size_t>((bandBytes + filteredRow - 1) / filteredRow, 1, rows.height));
  std::vector<Band> bands;
  for (std::uint32_t r = 0; r < rows.height; r += rowsPerBand) {
    bands.push_back({r, std::min(rowsPerBand, rows.height - r)});
  }
  return bands;
}

}  // namespace

std::vector<std::uint8_t> writeBanded(const PngRows& rows, const EncodeOptions& options) {
  const std::vector<Band> bands = bandsOf(rows, options.bandBytes);
  // Sized before the jobs start: each writes only its own element, so no lock is needed.
  std::vector<CompressedBand> compressed(bands.size());
  runJobs(bands.size(), threadsFor(options.threads), [&](std::size_t i) {
    compressed[i] = compressBand(rows, bands[i], i == 0, i + 1 == bands.size(), options);
  });

  // The last band's chunk ends with the Adler-32 of every band's bytes.
  std::uint32_t adler = compressed.front().adler;
  // Must go in band order; combining needs the length of the bytes being appended as well as their
  // checksum.
  for (std::size_t i = 1; i < compressed.size(); ++i) {
    adler = std::uint32_t(adler32_combine(adler, compressed[i].adler, z_off_t(compressed[i].filteredBytes)));
  }
  std::vector<std::uint8_t>& lastChunk = compressed.back().chunk;
  // The checksum belongs to the zlib stream, so it goes in before finishChunk closes the chunk
  // over it.
  appendBigEndian32(lastChunk, adler);
  finishChunk(lastChunk, 0);

  // Signature 8, IHDR 12 + 13, IEND 12 bytes.
  std::size_t total = 8 + 25 + 12;
  for (const CompressedBand& band : compressed) total += band.chunk.size();
  std::vector<std::uint8_t> png;
  png.reserve(total);
  appendSignature(png);
  appendHeaderChunk(png, rows.header());
  for (CompressedBand& band : compressed) {
    png.insert(png.end(), band.chunk.begin(), band.chunk.end());
    std::vector<std::uint8_t>().swap(band.chunk);  // each band's memory goes once copied
  }
  appendChunk(png, "IEND", {});
  return png;
}

}  // namespace qz::png
