// The PNG writer for large pictures: rows filtered and deflated in bands on
// several threads and joined as pigz joins its blocks. Each band is a raw
// deflate stream of its own ended by a full flush (the last by Z_FINISH),
// so the bands concatenate into one deflate stream; the writer adds the
// zlib header and the Adler-32 of all filtered bytes (adler32_combine of
// the bands'). Each band is one IDAT chunk with zlib's crc32.
#pragma once

#include <cstdint>
#include <vector>

#include "codec/png_encoder.hpp"
#include "codec/png_rows.hpp"

namespace qz::png {

std::vector<std::uint8_t> writeBanded(const PngRows& rows, const EncodeOptions& options);

}  // namespace qz::png
