// Paths as the person typed them: UTF-8 in and out on every platform,
// whatever the platform's own path encoding.
#pragma once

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

// "out/map/" and "out/map" name the same folder.
std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path);

}  // namespace qz::tool
