// Whole-file reads, and writes that never leave a half-written file or map
// folder behind: everything goes to a temporary name first and is renamed
// into place once complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace qz::tool {

std::string displayName(const std::filesystem::path& path);

// The file's bytes; throws ToolError naming the file when it cannot be read.
std::vector<std::uint8_t> readWholeFile(const std::filesystem::path& path);

// Writes bytes to a temporary file beside path, then renames it over path.
void writeFileAtomically(const std::filesystem::path& path,
                         std::span<const std::uint8_t> bytes);

// Builds a folder by fill(temporary folder) beside target, then puts it in
// target's place. An existing target is moved aside first and removed only
// after the new folder is in place. isReplaceable(target) must approve an
// existing target, so that no unrelated folder is ever replaced.
void replaceFolderAtomically(
    const std::filesystem::path& target,
    const std::function<bool(const std::filesystem::path&)>& isReplaceable,
    const std::function<void(const std::filesystem::path&)>& fill);

}  // namespace qz::tool
