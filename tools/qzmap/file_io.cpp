/*
 * Reads whole files, and replaces files and folders by building the new content beside the target
 * and renaming it into place. Both writers follow one path: normalise the target, refuse an
 * unsuitable one, create its parent, fill a temporary sibling, rename. A failure on the way
 * removes the temporary and is thrown as a ToolError naming the path, except that an exception
 * from a folder's fill callback passes through unchanged.
 */
#include "file_io.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <random>
#include <sstream>
#include <system_error>

#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

// A suffix that no other run picks at the same time.
std::string uniqueSuffix() {
  std::random_device device;
  std::ostringstream s;
  // Padded to eight hex digits: 42 becomes 0000002a.
  s << std::hex << std::setw(8) << std::setfill('0') << device();
  return s.str();
}

// Staying in the same parent keeps the later rename within one file system, where it needs no
// copying. For out/map and .tmp- the result is like out/map.tmp-0000002a.
fs::path besideWithSuffix(const fs::path& path, const char* tag) {
  return path.parent_path() / (path.filename().string() + tag + uniqueSuffix());
}

// "out/map/" and "out/map" name the same target.
fs::path withoutTrailingSeparator(const fs::path& path) {
  fs::path p = path.lexically_normal();
  // A trailing separator leaves an empty filename. Kept, it would put the temporary inside the
  // target, as out/map/.tmp-0000002a. The root is its own parent and stays as it is.
  if (p.filename().empty() && p.has_parent_path()) p = p.parent_path();
  return p;
}

void createParent(const fs::path& path) {
  const fs::path parent = path.parent_path();
  // A bare file name has no parent part and lands in the current folder, so there is nothing to
  // create.
  if (parent.empty()) return;
  std::error_code ec;
  fs::create_directories(parent, ec);
  if (ec) throw ToolError(displayName(parent), "cannot be created: " + ec.message());
}

}  // namespace

std::string displayName(const fs::path& path) { return path.string(); }

std::vector<std::uint8_t> readWholeFile(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw ToolError(displayName(path), "is a folder, not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Saved at once, since the exists call below may overwrite errno.
    const int error = errno;
    throw ToolError(displayName(path), fs::exists(path, ec)
                                           ? std::string("cannot be read: ") + std::strerror(error)
                                           : std::string("no such file"));
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
  if (in.bad()) throw ToolError(displayName(path), "cannot be read");
  return bytes;
}

void writeFileAtomically(const fs::path& target, std::span<const std::uint8_t> bytes) {
  const fs::path path = withoutTrailingSeparator(target);
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw ToolError(displayName(path), "is a folder, not replaced");
  createParent(path);
  const fs::path temporary = besideWithSuffix(path, ".tmp-");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so a full disk may show only now; the test after
    // it also catches a failed open or write.
    out.close();
    if (!out) {
      fs::remove(temporary, ec);
      throw ToolError(displayName(path), "cannot be written");
    }
  }
  fs::rename(temporary, path, ec);
  if (ec) {
    // A second code, so that the clean-up does not overwrite the rename's error, which the message
    // needs.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw ToolError(displayName(path), "cannot be written: " + ec.message());
  }
}

void replaceFolderAtomically(const fs::path& target,
                             const std::function<bool(const fs::path&)>& isReplaceable,
                             const std::function<void(const fs::path&)>& fill) {
  const fs::path folder = withoutTrailingSeparator(target);
  std::error_code ec;
  const bool exists = fs::exists(folder, ec);
  // isReplaceable is asked only about an existing folder; a plain file at the target is refused
  // without it.
  if (exists && !(fs::is_directory(folder, ec) && isReplaceable(folder))) {
    throw ToolError(displayName(folder), "exists and is not a map folder; not replaced");
  }
  createParent(folder);
  const fs::path temporary = besideWithSuffix(folder, ".tmp-");
  fs::create_directory(temporary, ec);
  if (ec) throw ToolError(displayName(temporary), "cannot be created: " + ec.message());
  try {
    // The target has not been touched yet, so if fill throws, removing the temporary undoes
    // everything.
    fill(temporary);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(temporary, ignored);
    throw;
  }
  // The old folder stays whole under another name until the new one is in
  // place: at no moment is there a half-written map under either name.
  const fs::path old = besideWithSuffix(folder, ".old-");
  if (exists) fs::rename(folder, old, ec);
  // Skipped when the old folder could not be moved aside.
  if (!ec) fs::rename(temporary, folder, ec);
  if (ec) {
    std::error_code ignored;
    // The folder is missing only if the first rename worked and the second failed; the old one
    // then goes back under its name.
    if (exists && !fs::exists(folder, ignored)) fs::rename(old, folder, ignored);
    fs::remove_all(temporary, ignored);
    throw ToolError(displayName(folder), "cannot be replaced: " + ec.message());
  }
  // The new folder is already in place, so a failure to delete the old one is not reported.
  if (exists) fs::remove_all(old, ec);
}

}  // namespace qz::tool
