// Bounded reads, and single files written so that no half-written file is
// ever seen: the bytes go to a temporary name first, are flushed, and are
// renamed into place once complete. Every file the tool writes outside a
// map folder (pictures, exports) goes through writeFileAtomically.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "platform/paths.hpp"
#include "platform/system_files.hpp"

namespace qz::tool {

// "2.0 GiB", "151.0 MiB", "512 bytes".
std::string byteCount(std::uint64_t bytes);

// The file's bytes. A file larger than limit is refused naming what it is
// meant to be ("a map description") before any byte is read, or, for a
// device or a pipe, as soon as more than limit bytes have come.
std::vector<std::uint8_t> readFileAtMost(const std::filesystem::path& path, std::uint64_t limit,
                                         const std::string& what);

// Appends the rest of file to bytes; false once bytes would pass limit.
bool readRestAtMost(InputFile& file, std::vector<std::uint8_t>& bytes, std::uint64_t limit);

// The refusal of readFileAtMost, for readers that check in several steps.
[[noreturn]] void refuseLargerThan(const std::filesystem::path& path, std::uint64_t limit,
                                   const std::string& what, std::uint64_t size);

// Writes bytes to a temporary file beside path, flushes it, renames it over
// path and flushes the folder.
void writeFileAtomically(const std::filesystem::path& path,
                         std::span<const std::uint8_t> bytes);
// The same for a file made in pieces (writeFileDurably's ByteProducer).
void writeFileAtomically(const std::filesystem::path& path, const ByteProducer& produce);

// Writes bytes as a temporary file in folder, flushes it, and gives it the
// first free name of stem-1.ext, stem-2.ext, ...: never over a file, even
// one made meanwhile by another program. Returns the name it took.
std::filesystem::path writeFileUnderFreeName(const std::filesystem::path& folder,
                                             const std::string& stem, const std::string& ext,
                                             std::span<const std::uint8_t> bytes);

// The line a command prints for each file or map it has written:
// "wrote PATH (WHAT)".
void reportWritten(std::ostream& out, const std::filesystem::path& path, const std::string& what);

}  // namespace qz::tool
