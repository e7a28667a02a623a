// Pictures read from files, each refused as soon as its size shows it can
// be no picture of a map: by the file's size when the system knows it, else
// by its header, else once more bytes come than its header allows.
#pragma once

#include <filesystem>
#include <variant>

#include "codec/images.hpp"

namespace qz::tool {

// The file's bytes and header, checked as above; not decoded.
EncodedPicture readPicture(const std::filesystem::path& path);

// The header alone, from the file's first bytes.
PictureHeader readPictureHeaderOf(const std::filesystem::path& path);

// Any picture as one byte per pixel (decodeAsGray).
Gray8 readPictureAsGray(const std::filesystem::path& path);

// A picture to import: a picture of heights (codec/images.hpp's
// HeightPicture: 16-bit gray, alpha or tRNS aside, or a PGM of a maximum
// above 255) with all its bits; any other, colour of any depth among them,
// as one byte per pixel (decodeAsGray: levels).
std::variant<Gray8, HeightPicture> readPictureToImport(const std::filesystem::path& path);

// A map file: exactly an 8-bit (or 16-bit) single-channel image.
Gray8 readGray8(const std::filesystem::path& path);
Gray16 readGray16(const std::filesystem::path& path);

}  // namespace qz::tool
