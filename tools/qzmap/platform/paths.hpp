// Paths as the person typed them: UTF-8 in and out on every platform,
// whatever the platform's own path encoding.
#pragma once

#include <filesystem>
#include <string>

namespace qz::tool {

std::filesystem::path pathFromUtf8(const std::string& text);
std::string displayName(const std::filesystem::path& path);

// "out/map/" and "out/map" name the same folder.
std::filesystem::path withoutTrailingSeparator(const std::filesystem::path& path);

}  // namespace qz::tool
