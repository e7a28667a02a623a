/*
 * Each command hands editMap its report wording and an edit built on qzLibrary(), and leaves the
 * reading and writing to it.
 */
#include "commands/edit_commands.hpp"

#include <iostream>
#include <string>
#include <vector>

#include "platform/qz_library.hpp"
#include "store/map_store.hpp"

namespace qz::tool {

void runInvert(const EditArgs& args, std::ostream& out) {
  std::vector<InversionWraps> wraps;
  editMap(args.map, args.out, args.write, out, {"inverted"}, invertEdit(qzLibrary(), wraps));
  // Read only after editMap returns; if that throws, no wraps are reported.
  warnOfWraps(wraps, std::cerr);
}

void runSea(const EditArgs& args, std::ostream& out) {
  // Checked before editMap, so a target that throws here stops the command before the map is read.
  checkSeaTarget(args.sea);
  const auto already = [](const MapData& map) { return "sea level already " + std::to_string(map.seaLevel); };
  editMap(args.map, args.out, args.write, out, {"sea level moved", already}, seaEdit(qzLibrary(), args.sea));
}

void runFlip(const EditArgs& args, std::ostream& out) {
  editMap(args.map, args.out, args.write, out, {"flipped"}, flipEdit(qzLibrary()));
}

}  // namespace qz::tool
