#include "store/file_io.hpp"

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <ostream>
#include <random>
#include <sstream>
#include <system_error>

#include "platform/system_files.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

// Files are read a piece at a time, so that memory grows with what really
// comes, never with a whole large file.
constexpr std::size_t kPiece = std::size_t{1} << 20;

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
  if (ec) {
    throw ToolError(displayName(path), "cannot be written: its folder " + displayName(parent) +
                                           " cannot be made: " + ec.message());
  }
}

std::string problemOf(const ToolError& e) {
  return std::string(e.what()).substr(e.subject().size() + 2);
}

// NAME.tmp-xxxxxxxx beside NAME, NAME shortened when the whole would be
// longer than a file system takes.
fs::path temporaryBeside(const fs::path& path) {
  const std::string suffix = ".tmp-" + uniqueSuffix();
  return path.parent_path() / pathFromUtf8(nameWithin(utf8Text(path.filename()), kNameMax - suffix.size()) + suffix);
}

// A file's bytes handed out as they are read, a piece at a time.
ByteProducer piecesOf(const fs::path& path) {
  return [path](const ByteWriter& write) {
    InputFile file(path);
    std::vector<std::uint8_t> piece;
    do {
      piece.clear();
      file.readUpTo(piece, kPiece);
      write(piece);
    } while (piece.size() == kPiece);
  };
}

void removeQuietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

// A file replaced whole: the new bytes beside it, flushed, then renamed
// over it in one step.
void replaceThroughTemporary(const OutputPlace& place, const ByteProducer& produce) {
  const fs::path temporary = temporaryBeside(place.at);
  try {
    writeFileDurably(temporary, produce);
    if (place.exists) {
      replaceKeepingMetadata(temporary, place.at);
    } else {
      renameOver(temporary, place.at);
    }
  } catch (const ToolError& e) {
    removeQuietly(temporary);
    // A rename's failure names the temporary file it came from.
    const std::string renamed = "cannot be replaced by " + displayName(temporary) + ": ";
    const std::string problem = problemOf(e);
    if (!problem.starts_with(renamed)) throw;
    throw ToolError(e.subject(), "cannot be written: " + problem.substr(renamed.size()));
  } catch (...) {
    removeQuietly(temporary);
    throw;
  }
  syncFolder(place.at.parent_path());
}

// A file with other names is rewritten where it is, so every name keeps
// seeing it. The new bytes are flushed to a temporary file first: should
// the rewrite fail halfway, they are kept there, and the message says so.
// The rewrite reads them back from the copy, so they are made only once
// and what is written is what the copy holds.
void rewriteThroughCopy(const OutputPlace& place, const ByteProducer& produce) {
  const fs::path copy = temporaryBeside(place.at);
  try {
    writeFileDurably(copy, produce);
  } catch (...) {
    removeQuietly(copy);
    throw;
  }
  try {
    overwriteInPlace(place.at, piecesOf(copy));
  } catch (const ToolError& e) {
    throw ToolError(e.subject(), problemOf(e) + "; the whole new file is in " + displayName(copy));
  }
  removeEntry(copy);
}

// The problem of a failure, told of the output as it was typed: the
// temporary file a rename came from is not the user's concern.
[[noreturn]] void refail(const ToolError& e, const OutputPlace& place) {
  throw ToolError(displayName(place.typed), problemOf(e));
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
  // Sizes that round alike are told in bytes: "32.0 MiB, at most 32.0 MiB" says nothing.
  const bool alike = byteCount(size) == byteCount(limit);
  const auto shown = [alike](std::uint64_t n) { return alike ? std::to_string(n) + " bytes" : byteCount(n); };
  throw ToolError(displayName(path), (size > limit ? "is " + shown(size) : "is larger") + ", more than " + what +
                                         " can be (at most " + shown(limit) + ")");
}

bool readRestAtMost(InputFile& file, std::vector<std::uint8_t>& bytes, std::uint64_t limit) {
  // In pieces, so that memory grows with what really comes, not with limit.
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

void writeOutput(const OutputPlace& place, const ByteProducer& produce) {
  using Way = OutputPlace::Way;
  try {
    if (place.makeFolders) createParent(place.at);
    switch (place.way) {
      case Way::standardOutput:
        std::cout.flush();
        writeToStream({}, produce);
        break;
      case Way::stream: writeToStream(place.at, produce); break;
      case Way::inPlace: rewriteThroughCopy(place, produce); break;
      case Way::replace: replaceThroughTemporary(place, produce); break;
    }
  } catch (const ToolError& e) {
    refail(e, place);
  }
}

void writeOutput(const OutputPlace& place, std::span<const std::uint8_t> bytes) {
  writeOutput(place, [bytes](const ByteWriter& write) { write(bytes); });
}

void writeFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes) {
  writeOutput(placeOutput(path, {.maps = {}, .parents = true}), bytes);
}

fs::path writeFileUnderFreeName(const fs::path& folder, const std::string& stem,
                                const std::string& ext, std::span<const std::uint8_t> bytes) {
  const std::string suffix = ".tmp-" + uniqueSuffix();
  const fs::path temporary = folder / pathFromUtf8(nameWithin(stem + ext, kNameMax - suffix.size()) + suffix);
  const fs::path anyName = folder / pathFromUtf8(stem + "-N" + ext);
  try {
    writeFileDurably(temporary, bytes);
  } catch (const SystemCallError& e) {
    removeQuietly(temporary);
    const fs::path shown = folder.empty() ? fs::path(".") : folder;
    throw ToolError(displayName(anyName), "cannot be written: " + (e.denied() ? "its folder " + displayName(shown) +
                                                                                    " is not writable"
                                                                              : e.reason()));
  }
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
    throw ToolError(displayName(anyName), "every name is taken");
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
