// The conversion and editing exports against their straightforward
// versions and against the least memory traffic a call can have (limit):
// every byte the export must read is read once and every byte it must write
// is written once, between the same host buffers, by the C library:
//   - an input copied into an output (memcpy) as far as the input reaches,
//   - output bytes that no input covers filled (memset),
//   - a buffer read and written in place moved onto itself by one cache
//     line (memmove), which reads and writes it once in one working set.
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "baseline/invert_height_map.hpp"
#include "baseline/move_sea_level.hpp"
#include "baseline/process_after_load.hpp"
#include "baseline/process_after_load_bmp.hpp"
#include "baseline/swap_rows.hpp"
#include "bench_cases.hpp"
#include "bench_sizes.hpp"
#include "exports_under_bench.hpp"
#include "generate_map.hpp"

namespace qz::bench {
namespace {

// A generated map at heightRange = side, the host's buffers of every call.
struct Terrain {
  std::int32_t side;
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
  explicit Terrain(std::int32_t side)
      : side(side), grid(gridBytes(side) / 2), mask(mapBytes(side)), levels(mapBytes(side)) {
    qz::generateSeeded({grid, mask, levels}, side, side, side, kSeaLevel, kSeed);
    generated = {grid, mask, levels};
  }
  // Back to the generated map: a limit case leaves filler bytes behind.
  void restore() {
    grid = std::get<0>(generated), mask = std::get<1>(generated), levels = std::get<2>(generated);
  }
  std::tuple<std::vector<std::int16_t>, std::vector<std::uint8_t>, std::vector<std::uint8_t>> generated;
};

Terrain& terrain(std::int32_t side) {
  static std::map<std::int32_t, std::unique_ptr<Terrain>> made;
  auto& t = made[side];
  if (!t) t = std::make_unique<Terrain>(side);
  return *t;
}

using Call = std::function<void(Terrain&)>;

struct EditCase {
  const char* name;
  std::size_t (*bytesRead)(std::int32_t side);
  Call ours, baseline, limit;
  // The host buffers the export writes and their byte counts.
  std::function<std::vector<std::pair<void*, std::size_t>>(Terrain&)> outputs;
};

void run(benchmark::State& state, const EditCase& edit, const Call& call, std::int32_t side) {
  if (!exportsUnderBench().complete()) return state.SkipWithError("exports not found");
  Terrain& t = terrain(side);
  t.restore();
  for (auto _ : state) {
    call(t);
    benchmark::ClobberMemory();
  }
  std::size_t written = 0;
  for (const auto& out : edit.outputs(t)) written += out.second;
  state.counters["bytes_read"] = double(edit.bytesRead(side));
  state.counters["bytes_written"] = double(written);
}

// In place: reads and writes n bytes of one buffer once.
void moveInPlace(void* buffer, std::size_t n) {
  constexpr std::size_t kLine = 64;
  if (n > kLine) std::memmove(buffer, static_cast<char*>(buffer) + kLine, n - kLine);
}

// Reads `in` bytes once, writes `out` >= `in` bytes once.
void copyThenFill(void* to, const void* from, std::size_t in, std::size_t out) {
  std::memcpy(to, from, in);
  std::memset(static_cast<char*>(to) + in, 0x5A, out - in);
}

std::size_t gridRead(std::int32_t side) { return gridBytes(side); }
std::size_t mapRead(std::int32_t side) { return mapBytes(side); }

std::vector<EditCase> editCases() {
  const Exports& x = exportsUnderBench();
  using Outs = std::vector<std::pair<void*, std::size_t>>;
  auto gridOut = [](Terrain& t) { return std::pair<void*, std::size_t>{t.grid.data(), t.grid.size() * 2}; };
  auto maskOut = [](Terrain& t) { return std::pair<void*, std::size_t>{t.mask.data(), t.mask.size()}; };
  auto levelsOut = [](Terrain& t) { return std::pair<void*, std::size_t>{t.levels.data(), t.levels.size()}; };
  return {
      {"QZProcessAfterLoad", mapRead,
       [x](Terrain& t) { x.processAfterLoad(t.grid.data(), t.levels.data(), t.side, t.side, t.side); },
       [](Terrain& t) { baseline::processAfterLoad(t.grid.data(), t.levels.data(), t.side, t.side, t.side); },
       [](Terrain& t) { copyThenFill(t.grid.data(), t.levels.data(), t.levels.size(), t.grid.size() * 2); },
       [=](Terrain& t) { return Outs{gridOut(t)}; }},
      {"QZProcessAfterLoadBMP", mapRead,
       [x](Terrain& t) {
         x.processAfterLoadBmp(t.grid.data(), t.levels.data(), t.mask.data(), t.side, t.side, t.side, kSeaLevel);
       },
       [](Terrain& t) {
         baseline::processAfterLoadBmp(t.grid.data(), t.levels.data(), t.mask.data(), t.side, t.side, t.side,
                                       kSeaLevel);
       },
       [](Terrain& t) {
         copyThenFill(t.grid.data(), t.levels.data(), t.levels.size(), t.grid.size() * 2);
         std::memset(t.mask.data(), 0x5A, t.mask.size());
       },
       [=](Terrain& t) { return Outs{gridOut(t), maskOut(t)}; }},
      {"QZInvertHeightMap", gridRead,
       [x](Terrain& t) {
         x.invertHeightMap(t.grid.data(), t.mask.data(), t.levels.data(), t.side, t.side, t.side, kSeaLevel);
       },
       [](Terrain& t) {
         baseline::invertHeightMap(t.grid.data(), t.mask.data(), t.levels.data(), t.side, t.side, t.side,
                                   kSeaLevel);
       },
       [](Terrain& t) {
         moveInPlace(t.grid.data(), t.grid.size() * 2);
         std::memset(t.mask.data(), 0x5A, t.mask.size());
         std::memset(t.levels.data(), 0x5A, t.levels.size());
       },
       [=](Terrain& t) { return Outs{gridOut(t), maskOut(t), levelsOut(t)}; }},
      {"QZMoveSeaLevel", mapRead,
       [x](Terrain& t) { x.moveSeaLevel(t.mask.data(), t.levels.data(), t.side, t.side, kSeaLevel); },
       [](Terrain& t) { baseline::moveSeaLevel(t.mask.data(), t.levels.data(), t.side, t.side, kSeaLevel); },
       [](Terrain& t) { std::memcpy(t.mask.data(), t.levels.data(), t.levels.size()); },
       [=](Terrain& t) { return Outs{maskOut(t)}; }},
      {"QZSwapRows", mapRead, [x](Terrain& t) { x.swapRows(t.levels.data(), t.side, t.side); },
       [](Terrain& t) { baseline::swapRows(t.levels.data(), t.side, t.side); },
       [](Terrain& t) { moveInPlace(t.levels.data(), t.levels.size()); },
       [=](Terrain& t) { return Outs{levelsOut(t)}; }},
  };
}

}  // namespace

void registerEditCases() {
  static const std::vector<EditCase> cases = editCases();
  for (const EditCase& edit : cases) {
    for (const std::int32_t side : kSizes) {
      sized(benchmark::RegisterBenchmark(caseName(edit.name, "ours", side).c_str(),
                                         [&edit, side](benchmark::State& st) { run(st, edit, edit.ours, side); }),
            side, Cost::kLight);
      sized(benchmark::RegisterBenchmark(
                caseName(edit.name, "baseline", side).c_str(),
                [&edit, side](benchmark::State& st) { run(st, edit, edit.baseline, side); }),
            side, Cost::kLight);
      sized(benchmark::RegisterBenchmark(caseName(edit.name, "limit", side).c_str(),
                                         [&edit, side](benchmark::State& st) { run(st, edit, edit.limit, side); }),
            side, Cost::kLight);
    }
  }
}

}  // namespace qz::bench
