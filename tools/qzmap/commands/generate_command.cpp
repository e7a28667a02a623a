/*
 * Checks the size and sea level, opens the target, fills a square map from a seed or the library's
 * clock, then saves and reports it. The target is opened before generation, so a failure to open
 * it costs no generating work.
 */
#include "commands/generate_command.hpp"

#include <ostream>
#include <string>

#include "map/map_data.hpp"
#include "map/map_generation.hpp"
#include "platform/fresh_seed.hpp"
#include "store/file_io.hpp"
#include "store/map_store.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// A power of two shares no bit with its predecessor: 8 & 7 is 0, but 12 & 11 is 8. Zero would pass
// that test, hence v > 0.
bool isPowerOfTwo(std::int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

void checkSize(std::int32_t size) {
  const std::string subject = "--size " + std::to_string(size);
  if (size < 1) throw UsageError(subject, "must be positive");
  if (!isPowerOfTwo(size)) throw UsageError(subject, "is not a power of two");
  if (size < kMinHeightRange) {
    throw UsageError(subject, "is below " + std::to_string(kMinHeightRange) +
                                  ", which gives no height per level");
  }
  if (const auto problem = sideProblem(size)) throw UsageError(subject, *problem);
}

}  // namespace

void runGenerate(const GenerateArgs& args, std::ostream& out) {
  checkSize(args.size);
  checkSeaLevel(args.seaLevel, "--sea-level");

  // The typical generation: a square side that is also the height range.
  const QzLibrary& lib = qzLibrary();
  OpenMap target(args.out, OpenMap::Access::create, out, args.write);
  MapData map = MapData::sized(args.size, args.size, args.size, std::uint32_t(args.seaLevel));
  // The clock takes precedence: args.seed is not read in this branch. In the other, freshSeed runs
  // only when no seed was given.
  if (args.clockSeed) {
    generateFromClock(lib, map, out);
  } else {
    generateFromSeed(map, args.seed ? *args.seed : freshSeed(), args.out);
  }
  target.save(map);
  reportWritten(out, args.out, "generated, " + sizeText(map) + ", sea level " +
                                   std::to_string(map.seaLevel) +
                                   (map.seed ? ", seed " + std::to_string(*map.seed) : ""));
}

}  // namespace qz::tool
