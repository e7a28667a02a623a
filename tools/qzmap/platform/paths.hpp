// Paths as the person typed them: UTF-8 in and out on every platform,
// whatever the platform's own path encoding.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace qz::tool {

std::filesystem::path pathFromUtf8(const std::string& text);
// The path's UTF-8 text, byte for byte.
std::string utf8Text(const std::filesystem::path& path);
// The path as a message shows it: its UTF-8 text with control characters
// escaped (a newline as \n, others as \xHH), so one error stays one line.
std::string displayName(const std::filesystem::path& path);

// The extension in lower case (ASCII), with its dot: ".png"; "" for none.
std::string lowerExtension(const std::filesystem::path& path);

// The most bytes of one name (a file or folder, not a path) that the file
// systems the tool meets take: 255 (ext4, and NTFS's 255 UTF-16 units,
// which no UTF-8 text of 255 bytes exceeds).
inline constexpr std::size_t kNameMax = 255;

// A name of at most maxBytes UTF-8 bytes made from `name`: the name itself
// when it fits, else its start, cut between characters, and a hash of the
// whole ("<start>-<16 hex digits>"), so two long names stay apart.
std::string nameWithin(const std::string& name, std::size_t maxBytes);

// "out/map/" and "out/map" name the same folder.
std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path);

}  // namespace qz::tool
