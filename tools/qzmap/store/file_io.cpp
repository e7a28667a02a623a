#include "store/file_io.hpp"

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/system_files.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

// A suffix that no other run picks at the same time.
std::string uniqueSuffix() {
  std::random_device device;
  std::ostringstream s;
  s << std::hex << std::setw(8) << std::setfill('0') << device();
  return s.str();
}

void createParent(const fs::path& path) {
  const fs::path parent = path.parent_path();
  if (parent.empty()) return;
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) throw ToolError(displayName(parent), "cannot be created: " + ec.message());
}

}  // namespace

std::string byteCount(std::uint64_t bytes) {
  if (bytes < 1024 * 1024) return std::to_string(bytes) + " bytes";
  std::ostringstream s;
  s << std::fixed << std::setprecision(1);
  if (bytes < std::uint64_t{1} << 30) {
    s << double(bytes) / double(1 << 20) << " MiB";
  } else {
    s << double(bytes) / double(1 << 30) << " GiB";
  }
  return s.str();
}

void refuseLargerThan(const fs::path& path, std::uint64_t limit, const std::string& what,
                      std::uint64_t size) {
  throw ToolError(displayName(path), (size > limit ? "is " + byteCount(size) : "is larger") +
                                         ", more than " + what + " can be (at most " +
                                         byteCount(limit) + ")");
}

bool readRestAtMost(InputFile& file, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
  // In pieces, so that memory grows with what really comes, not with limit.
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  for (;;) {
    const std::size_t before = bytes.size();
    if (before > limit) return false;
    const std::size_t want = std::size_t(std::min<std::uint64_t>(kPiece, limit + 1 - before));
    file.readUpTo(bytes, want);
    if (bytes.size() > limit) return false;
    if (bytes.size() - before < want) return true;
  }
}

std::vector<std::uint8_t> readFileAtMost(const fs::path& path, std::uint64_t limit,
                                         const std::string& what) {
  InputFile file(path);
  if (file.size() && *file.size() > limit) refuseLargerThan(path, limit, what, *file.size());
  std::vector<std::uint8_t> bytes;
  if (!readRestAtMost(file, bytes, limit)) refuseLargerThan(path, limit, what, 0);
  return bytes;
}

void writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
  writeFileAtomically(target, [bytes](const ByteWriter& write) { write(bytes); });
}

void writeFileAtomically(const fs::path& target, const ByteProducer& produce) {
  const fs::path path = withoutTrailingSeparator(target);
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw ToolError(displayName(path), "is a folder, not replaced");
  createParent(path);
  const fs::path temporary = path.parent_path() / (path.filename().native() + fs::path(".tmp-" + uniqueSuffix()).native());
  try {
    writeFileDurably(temporary, produce);
    renameOver(temporary, path);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
  syncFolder(path.parent_path().empty() ? fs::path(".") : path.parent_path());
}

fs::path writeFileUnderFreeName(const fs::path& folder, const std::string& stem,
                                const std::string& ext, std::span<const std::uint8_t> bytes) {
  const fs::path temporary = folder / pathFromUtf8(stem + ext + ".tmp-" + uniqueSuffix());
  writeFileDurably(temporary, bytes);
  try {
    for (int n = 1; n <= 100000; ++n) {
      const fs::path name = folder / pathFromUtf8(stem + "-" + std::to_string(n) + ext);
      std::error_code ec;
      if (fs::exists(fs::symlink_status(name, ec))) continue;
      if (renameIfFree(temporary, name)) {
        syncFolder(folder.empty() ? fs::path(".") : folder);
        return name;
      }
    }
    throw ToolError(displayName(folder / pathFromUtf8(stem + "-N" + ext)), "every name is taken");
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

void reportWritten(std::ostream& out, const fs::path& path, const std::string& what) {
  out << "wrote " << displayName(path) << " (" << what << ")\n";
}

}  // namespace qz::tool
