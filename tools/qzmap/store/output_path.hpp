// Where an output of a command (a picture, an export) goes and how it is
// written, decided before the command reads or writes anything, and the
// rules a map folder that a command writes (generate, import, --out) obeys.
//
// An output never lands on a map: the four files of a map folder, the
// names .qzmap-new, .qzmap-commit and .qzmap-lock (and anything inside
// them), and a map folder itself are refused, whether named as typed or
// reached through links. The maps the command itself reads or writes count
// as map folders even before they hold a map.json.
#pragma once

#include <filesystem>
#include <vector>

namespace qz::tool {

struct OutputPlace {
  enum class Way {
    standardOutput,  // "-", or a path that is the file the standard output is
    stream,          // a FIFO or a character device: written as it is
    replace,         // a new file, or a file with one name: a temporary file renamed over it
    inPlace,         // a file with several names (hard links): rewritten in place
  };
  std::filesystem::path typed;  // as given, for every message
  std::filesystem::path at;     // what is written: the end of typed's links
  Way way = Way::replace;
  bool exists = false;       // replace: a file is there, whose mode and owner the new one keeps
  bool makeFolders = false;  // --parents and at's folder is missing
};

struct OutputRules {
  std::vector<std::filesystem::path> maps;  // the maps this command reads or writes
  bool parents = false;                     // --parents: make missing folders
};

// Throws a ToolError naming typed when the output may not be written there.
OutputPlace placeOutput(const std::filesystem::path& typed, const OutputRules& rules);

// Throws a ToolError naming folder when a map may not be written there: a
// place an output may not take (above, without counting folder as a map),
// or a missing parent folder without parents. An existing map is the
// caller's to refuse without --force, once it holds the map's lock.
void checkMapOutputPlace(const std::filesystem::path& folder, bool parents);

}  // namespace qz::tool
