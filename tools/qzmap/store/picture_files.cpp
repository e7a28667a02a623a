#include "store/picture_files.hpp"

#include <string>

#include "map/map_data.hpp"
#include "platform/system_files.hpp"
#include "store/file_io.hpp"

namespace qz::tool {
namespace {

// Enough for any header the tool reads: a PNG's is 33 bytes, a PGM's
// numbers may come after comments.
constexpr std::size_t kHead = std::size_t{1} << 16;

// Gray (with alpha or not) of more than 8 bits; colour of any depth is a
// picture of levels, read through its luma.
bool holdsHeights(const PictureHeader& header) {
  return header.sixteenBit && (header.channels == 1 || header.channels == 2);
}

}  // namespace

// The header is read before the rest of the file, so that a file no
// picture of a map could be is refused before it is read whole.
EncodedPicture readPicture(const std::filesystem::path& path) {
  const std::string anyPicture = "any picture of a map";
  const std::uint64_t maxBytes = encodedSizeLimit(std::uint64_t(kMaxPicturePixels));
  InputFile file(path);
  if (file.size() && *file.size() > maxBytes) refuseLargerThan(path, maxBytes, anyPicture, *file.size());
  EncodedPicture picture;
  if (file.size()) picture.bytes.reserve(std::size_t(*file.size()));
  file.readUpTo(picture.bytes, kHead);
  picture.header = readPictureHeader(picture.bytes, displayName(path));
  const PictureHeader& h = picture.header;
  const std::uint64_t limit = encodedSizeLimit(std::uint64_t(h.width) * std::uint64_t(h.height));
  const std::string thisPicture = "a " + std::to_string(h.width) + " x " + std::to_string(h.height) + " picture";
  if (file.size() && *file.size() > limit) refuseLargerThan(path, limit, thisPicture, *file.size());
  if (!readRestAtMost(file, picture.bytes, limit)) refuseLargerThan(path, limit, thisPicture, 0);
  return picture;
}

PictureHeader readPictureHeaderOf(const std::filesystem::path& path) {
  InputFile file(path);
  std::vector<std::uint8_t> head;
  file.readUpTo(head, kHead);
  return readPictureHeader(head, displayName(path));
}

Gray8 readPictureAsGray(const std::filesystem::path& path) {
  return decodeAsGray(readPicture(path), displayName(path));
}

std::variant<Gray8, HeightPicture> readPictureToImport(const std::filesystem::path& path) {
  const EncodedPicture picture = readPicture(path);
  if (holdsHeights(picture.header)) return decodeHeightPicture(picture, displayName(path));
  return decodeAsGray(picture, displayName(path));
}

Gray8 readGray8(const std::filesystem::path& path) {
  return decodeGray8(readPicture(path), displayName(path));
}

Gray16 readGray16(const std::filesystem::path& path) {
  return decodeGray16(readPicture(path), displayName(path));
}

}  // namespace qz::tool
