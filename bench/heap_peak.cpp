// Peak heap of one call of each export, natively: this program replaces
// malloc and friends (forwarding to glibc's own allocator) and records the
// highest number of live bytes during the call above what was live before
// it. Each export runs once with disjoint host buffers and once with
// overlapping ones (an output sharing memory with an input or with another
// output). Prints JSON: {"QZGenRandom": {"256": {"disjoint": B, "overlapping": B}}, ...}.
#include <malloc.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "bench_sizes.hpp"

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

std::size_t live = 0, peak = 0;

void* counted(void* p) {
  if (p) {
    live += malloc_usable_size(p);
    if (live > peak) peak = live;
  }
  return p;
}

void uncount(void* p) {
  if (p) live -= malloc_usable_size(p);
}

}  // namespace

extern "C" {
void* malloc(std::size_t n) { return counted(__libc_malloc(n)); }
void* calloc(std::size_t n, std::size_t size) { return counted(__libc_calloc(n, size)); }
void free(void* p) {
  uncount(p);
  __libc_free(p);
}
void* realloc(void* p, std::size_t n) {
  const std::size_t before = p ? malloc_usable_size(p) : 0;
  void* q = __libc_realloc(p, n);
  if (q || n == 0) live -= before;
  return q ? counted(q) : nullptr;
}
void* memalign(std::size_t alignment, std::size_t n) { return counted(__libc_memalign(alignment, n)); }
void* aligned_alloc(std::size_t alignment, std::size_t n) { return memalign(alignment, n); }
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  void* p = memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void* valloc(std::size_t n) { return memalign(4096, n); }
void* pvalloc(std::size_t n) { return memalign(4096, (n + 4095) & ~std::size_t(4095)); }
}

namespace {

using qz::bench::gridBytes;
using qz::bench::kSeaLevel;
using qz::bench::mapBytes;

// Bytes above the live heap at the start, at the highest point of the call.
std::size_t peakOf(const std::function<void()>& call) {
  const std::size_t start = live;
  peak = live;
  call();
  return peak - start;
}

struct Buffers {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
  explicit Buffers(std::int32_t side) : grid(gridBytes(side) / 2), mask(mapBytes(side)), levels(mapBytes(side)) {
    for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = std::uint8_t(i * 2654435761u >> 24);
    for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = std::int16_t((i * 40503u) % std::size_t(side));
  }
};

struct Case {
  const char* name;
  std::function<void(Buffers&, std::int32_t)> disjoint, overlapping;
};

const Case kCases[] = {
    {"QZGenRandom",
     [](Buffers& b, std::int32_t s) { QZGenRandom(b.grid.data(), b.mask.data(), b.levels.data(), s, s, s, kSeaLevel); },
     [](Buffers& b, std::int32_t s) { QZGenRandom(b.grid.data(), b.mask.data(), b.mask.data(), s, s, s, kSeaLevel); }},
    {"QZProcessAfterLoad",
     [](Buffers& b, std::int32_t s) { QZProcessAfterLoad(b.grid.data(), b.levels.data(), s, s, s); },
     [](Buffers& b, std::int32_t s) {
       QZProcessAfterLoad(b.grid.data(), reinterpret_cast<const std::uint8_t*>(b.grid.data()), s, s, s);
     }},
    {"QZProcessAfterLoadBMP",
     [](Buffers& b, std::int32_t s) {
       QZProcessAfterLoadBMP(b.grid.data(), b.levels.data(), b.mask.data(), s, s, s, kSeaLevel);
     },
     [](Buffers& b, std::int32_t s) {
       QZProcessAfterLoadBMP(b.grid.data(), b.levels.data(), b.levels.data(), s, s, s, kSeaLevel);
     }},
    {"QZInvertHeightMap",
     [](Buffers& b, std::int32_t s) {
       QZInvertHeightMap(b.grid.data(), b.mask.data(), b.levels.data(), s, s, s, kSeaLevel);
     },
     [](Buffers& b, std::int32_t s) {
       QZInvertHeightMap(b.grid.data(), b.mask.data(), b.mask.data(), s, s, s, kSeaLevel);
     }},
    {"QZMoveSeaLevel", [](Buffers& b, std::int32_t s) { QZMoveSeaLevel(b.mask.data(), b.levels.data(), s, s, kSeaLevel); },
     [](Buffers& b, std::int32_t s) { QZMoveSeaLevel(b.levels.data(), b.levels.data(), s, s, kSeaLevel); }},
    // In place by its nature: both runs flip the same buffer.
    {"QZSwapRows", [](Buffers& b, std::int32_t s) { QZSwapRows(b.levels.data(), s, s); },
     [](Buffers& b, std::int32_t s) { QZSwapRows(b.levels.data(), s, s); }},
    // One input buffer only: nothing can overlap; no context is current, so
    // glvnd ignores the drawing.
    {"QZDrawPic3D", [](Buffers& b, std::int32_t s) { QZDrawPic3D(b.grid.data(), s, s, s, 128, 0.5f); },
     [](Buffers& b, std::int32_t s) { QZDrawPic3D(b.grid.data(), s, s, s, 128, 0.5f); }},
};

}  // namespace

// Arguments: the sizes to measure (default 256 1024 4096, and 8192 for the
// generator).
int main(int argc, char** argv) {
  std::vector<std::int32_t> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  const bool defaults = sizes.empty();
  if (defaults) sizes = {256, 1024, 4096, 8192};
  std::string json = "{";
  for (const Case& c : kCases) {
    Buffers small(4);  // first calls may set up once-only state; not a call's cost
    c.disjoint(small, 4);
    json += std::string(json.size() > 1 ? ",\n " : "\n ") + "\"" + c.name + "\": {";
    bool first = true;
    for (const std::int32_t side : sizes) {
      if (defaults && side > 4096 && std::strcmp(c.name, "QZGenRandom") != 0) continue;
      Buffers buffers(side);
      const std::size_t disjoint = peakOf([&] { c.disjoint(buffers, side); });
      const std::size_t overlapping = peakOf([&] { c.overlapping(buffers, side); });
      json += std::string(first ? "" : ", ") + "\"" + std::to_string(side) + "\": {\"disjoint\": " +
              std::to_string(disjoint) + ", \"overlapping\": " + std::to_string(overlapping) + "}";
      first = false;
    }
    json += "}";
  }
  json += "\n}\n";
  std::fputs(json.c_str(), stdout);
  return 0;
}
