// The options of the subcommands whose work is also a step of `run`, each
// registered by one function, so a subcommand and its step read their words
// alike. The positional arguments (MAP, PNG) and -o/--out are the callers'.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>

#include "commands.hpp"

namespace qz::tool {

inline constexpr const char* kPngHelp = "picture to write";

// Arguments are UTF-8; a path is made from them as UTF-8 on every platform.
CLI::Option* addPath(CLI::App* cmd, const char* name, std::filesystem::path& path,
                     const char* description);
CLI::Option* addPath(CLI::App* cmd, const char* name, std::optional<std::filesystem::path>& path,
                     const char* description);

// invert and flip have no options of their own.
void addSeaOptions(CLI::App* cmd, EditArgs& args);
// The picture and camera options of a preview, wherever one is rendered.
void addPreviewOptions(CLI::App* cmd, PreviewArgs& args);

}  // namespace qz::tool
