// A host of the installed seeded generation: QZGenRandom, called within one
// second of the seeded library's clock, and generate() for that second give
// the same map; a call the export refuses is refused with its reason.
// Prints what differs and exits with 1.
#include <QZRandomMapFuncs.h>
#include <qz/seeded_generation.hpp>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSide = 256;

struct Map {
  std::vector<std::int16_t> grid = std::vector<std::int16_t>((kSide + 1) * (kSide + 1), 0x5555);
  std::vector<std::uint8_t> mask = std::vector<std::uint8_t>(kSide * kSide, 0x77);
  std::vector<std::uint8_t> levels = std::vector<std::uint8_t>(kSide * kSide, 0x77);
  bool operator==(const Map&) const = default;
};

int failures = 0;

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "seeded consumer: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
  Map viaExport, viaSeed;
  std::uint32_t seed = 0;
  do {
    seed = qz::seeded::clockSeed();
    QZGenRandom(viaExport.grid.data(), viaExport.mask.data(), viaExport.levels.data(), kSide,
                kSide, kSide, 100);
  } while (qz::seeded::clockSeed() != seed);
  const auto status =
      qz::seeded::generate({viaSeed.grid, viaSeed.mask, viaSeed.levels}, kSide, kSide, kSide, 100, seed);
  check(status == qz::seeded::Status::generated, qz::seeded::describe(status));
  check(viaSeed == viaExport, "generate() for the clock's second differs from QZGenRandom");

  Map untouched;
  check(qz::seeded::generate({untouched.grid, untouched.mask, untouched.levels}, kSide, kSide,
                             2 * kSide, 100, seed) == qz::seeded::Status::outsideGeneratorLimits,
        "a height range above rows is not refused");
  check(untouched == Map(), "a refused call wrote to the buffers");
  if (failures == 0) std::printf("seeded consumer: every check passed\n");
  return failures == 0 ? 0 : 1;
}
