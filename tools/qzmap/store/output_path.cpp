/*
 * Decides where a typed output path really ends and how it is to be written, and refuses places
 * that belong to a map. Links are followed and the path made absolute first; mapsOwn then judges
 * that path, and the reason it gives becomes a ToolError that names the path as typed. Nothing is
 * created or opened for writing here: a missing folder is either refused or marked in the result
 * for the caller to make.
 */
#include "store/output_path.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>

#include "platform/paths.hpp"
#include "platform/system_files.hpp"
#include "store/map_folder.hpp"
#include "store/map_store.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

// These names are refused only directly inside a map folder; those in kOwnedNames are refused as a
// component anywhere in a path.
constexpr const char* kOwnedFiles[] = {kMapJson, kHeightsPng, kLevelsPng, kLandPng};
constexpr const char* kOwnedNames[] = {kStagingFolder, kCommitFolder, kLockName};

// The absolute path with every link that exists on the way resolved.
fs::path resolved(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(withoutTrailingSeparator(path), ec);
  // Works for an output that does not exist yet: the part that exists is resolved and the rest
  // appended. If resolving fails, the absolute path serves as it is.
  const fs::path canonical = fs::weakly_canonical(ec ? path : absolute, ec);
  return ec ? absolute : canonical;
}

// Comparing the paths covers places not made yet, for which fs::equivalent only reports an error
// and false; fs::equivalent covers one folder reached by two paths that resolve differently.
bool samePlace(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return resolved(a) == resolved(b) || fs::equivalent(a, b, ec);
}

bool isCommandsMap(const fs::path& folder, const OutputRules& rules) {
  return std::any_of(rules.maps.begin(), rules.maps.end(),
                     [&](const fs::path& map) { return samePlace(map, folder); });
}

// Why nothing may be written at `at` (resolved), if something forbids it;
// `folder` is at's folder as the message names it.
std::optional<std::string> mapsOwn(const fs::path& at, const fs::path& shownFolder,
                                   const OutputRules& rules) {
  // Compares whole components, so m/.qzmap-new/a.png is refused and m/.qzmap-newer/a.png is not.
  for (const fs::path& part : at) {
    for (const char* name : kOwnedNames) {
      if (part == name) {
        return "is inside " + std::string(name) +
               ", a name qzmap keeps for its own use in map folders";
      }
    }
  }
  std::error_code ec;
  if (isMapFolder(at) || isCommandsMap(at, rules)) return "is a map folder, not replaced";
  const fs::path folder = at.parent_path();
  const bool inMap = isMapFolder(folder) || isCommandsMap(folder, rules);
  for (const char* name : kOwnedFiles) {
    if (inMap && at.filename() == name) {
      return "is the " + std::string(name) + " of the map " + displayName(shownFolder) +
             "; qzmap writes it only as part of that map (choose another name)";
    }
    // Another name (a hard link) of a file of a map this command uses.
    for (const fs::path& map : rules.maps) {
      if (fs::equivalent(at, map / name, ec)) {
        return "is the " + std::string(name) + " of the map " + displayName(map) +
               " under another name (a hard link); qzmap writes it only as part of that map";
      }
    }
  }
  return std::nullopt;
}

// A bare name such as a.png has an empty parent, which stands for the current folder.
fs::path typedFolder(const fs::path& typed) {
  const fs::path folder = withoutTrailingSeparator(typed).parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Links in the folder part are resolved on both sides and so do not count: with d a link to /x,
// d/a.png gives /x/a.png twice. A last name that is itself a link makes the two differ.
bool throughLinks(const fs::path& typed, const fs::path& at) {
  return resolved(typedFolder(typed)) / withoutTrailingSeparator(typed).filename() != at;
}

// The folder of the output as a message names it: as typed, unless links
// lead elsewhere.
fs::path shownFolder(const fs::path& typed, const fs::path& at) {
  return throughLinks(typed, at) ? at.parent_path() : typedFolder(typed);
}

// Where links lead, when they do, for a message.
std::string leadsTo(const fs::path& typed, const fs::path& at) {
  return throughLinks(typed, at) ? "leads to " + displayName(at) + ", which " : "";
}

void refuseOwned(const fs::path& typed, const fs::path& at, const OutputRules& rules) {
  if (const auto why = mapsOwn(at, shownFolder(typed, at), rules)) {
    throw ToolError(displayName(typed), leadsTo(typed, at) + *why);
  }
}

}  // namespace

OutputPlace placeOutput(const fs::path& typed, const OutputRules& rules) {
  using Way = OutputPlace::Way;
  using Kind = OutputNode::Kind;
  OutputPlace place{typed, typed};
  // Only a bare - matches; ./- is a file of that name.
  if (typed == "-") {
    place.way = Way::standardOutput;
    return place;
  }
  place.at = resolved(followLinks(withoutTrailingSeparator(typed)));
  // Comes before the node is inspected, so a map folder is refused as a map and not just as a
  // folder.
  refuseOwned(typed, place.at, rules);
  const std::string name = displayName(typed);
  // "out/" names a folder: never a file called out.
  std::error_code ec;
  // An existing folder typed with a separator passes here and is refused in the switch below.
  if (withoutTrailingSeparator(typed) != typed && !fs::is_directory(typed, ec)) {
    throw ToolError(name, "ends in a separator, which names a folder, and is none (name the file without it)");
  }
  const OutputNode node = inspectOutput(typed);
  switch (node.kind) {
    case Kind::folder: throw ToolError(name, "is a folder, not replaced");
    case Kind::blockDevice:
      throw ToolError(name, "is a block device; qzmap writes files, pipes and character devices");
    case Kind::stream:
      place.way = Way::stream;
      place.at = typed;
      return place;
    case Kind::file:
      // Asked before writability and links, since this output goes to the stream already open and
      // not to a file renamed over the name.
      if (node.isStdout) {
        place.way = Way::standardOutput;
        return place;
      }
      if (!node.writable) throw ToolError(name, "is read-only; not replaced");
      place.exists = true;
      // A rename would replace one name only and leave the others on the old bytes, so a file with
      // 2 links is rewritten and one with 1 is replaced.
      place.way = node.links > 1 ? Way::inPlace : Way::replace;
      return place;
    case Kind::missing: break;
  }
  const fs::path folder = place.at.parent_path();
  if (!fs::is_directory(folder, ec)) {
    // Making folders cannot help when something else holds the folder's name, so this is refused
    // even with --parents.
    if (fs::exists(folder, ec)) throw ToolError(name, "cannot be written: " + displayName(folder) + " is not a folder");
    if (!rules.parents) {
      throw ToolError(name, "cannot be written: its folder " + displayName(shownFolder(typed, place.at)) +
                                " does not exist (give --parents to make it)");
    }
    place.makeFolders = true;
  }
  return place;
}

void checkMapOutputPlace(const fs::path& folder, bool parents) {
  const fs::path at = resolved(followLinks(withoutTrailingSeparator(folder)));
  OutputRules none;
  // With no maps in the rules, folder counts as a map only if isMapFolder finds one there, and
  // that case is let through for the caller to judge.
  if (const auto why = mapsOwn(at, shownFolder(folder, at), none); why && !isMapFolder(at)) {
    throw ToolError(displayName(folder), leadsTo(folder, at) + *why);
  }
  std::error_code ec;
  const fs::path parent = at.parent_path();
  if (!parents && !fs::exists(at, ec) && !fs::is_directory(parent, ec)) {
    throw ToolError(displayName(folder), "cannot be made: its folder " + displayName(shownFolder(folder, at)) +
                                             " does not exist (give --parents to make it)");
  }
}

}  // namespace qz::tool
