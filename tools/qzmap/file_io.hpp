// Paths as the person typed them (UTF-8 on every platform), bounded reads,
// and single files written so that no half-written file is ever seen: the
// bytes go to a temporary name first, are flushed, and are renamed into
// place once complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace qz::tool {

// UTF-8 in and out, whatever the platform's own path encoding.
std::filesystem::path pathFromUtf8(const std::string& text);
std::string displayName(const std::filesystem::path& path);

// "out/map/" and "out/map" name the same folder.
std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path);

// "2.0 GiB", "151.0 MiB", "512 bytes".
std::string byteCount(std::uint64_t bytes);

// The file's bytes. A file larger than limit is refused naming what it is
// meant to be ("a map description") before any byte is read, or, for a
// device or a pipe, as soon as more than limit bytes have come.
std::vector<std::uint8_t> readFileAtMost(const std::filesystem::path& path, std::uint64_t limit,
                                         const std::string& what);

// Appends the rest of file to bytes; false once bytes would pass limit.
class InputFile;
bool readRestAtMost(InputFile& file, std::vector<std::uint8_t>& bytes, std::uint64_t limit);

// The refusal of readFileAtMost, for readers that check in several steps.
[[noreturn]] void refuseLargerThan(const std::filesystem::path& path, std::uint64_t limit,
                                   const std::string& what, std::uint64_t size);

// Writes bytes to a temporary file beside path, flushes it, renames it over
// path and flushes the folder.
void writeFileAtomically(const std::filesystem::path& path,
                         std::span<const std::uint8_t> bytes);

}  // namespace qz::tool
