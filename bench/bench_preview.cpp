// QZDrawPic3D against the straightforward preview drawing into the same
// OpenGL entry points (baseline), against the same calls made through the
// four entry points the export uses with precomputed arguments read from
// one contiguous block (limit: the bare call loop), and against those calls
// made through the benchmark's own wrappers, argument by argument (peer).
// The entry points are glvnd's no-op dispatch natively and, under Wine, the
// stand-in opengl32.dll beside the program: the counting one, or the bare
// counter. One strip's arguments are precomputed and replayed for every strip.
#include <vector>

#include "baseline/draw_pic3d.hpp"
#include "bench_cases.hpp"
#include "bench_sizes.hpp"
#include "exports_under_bench.hpp"
#include "generate_map.hpp"
#include "host_gl.hpp"

namespace qz::bench {
namespace {

constexpr float kExaggeration = 0.5f;

std::vector<std::int16_t> terrainGrid(std::int32_t side) {
  std::vector<std::int16_t> grid(gridBytes(side) / 2);
  std::vector<std::uint8_t> mask(mapBytes(side)), levels(mapBytes(side));
  qz::generateSeeded({grid, mask, levels}, side, side, side, kSeaLevel, kSeed);
  return grid;
}

struct Colour {
  float r, g, b;
};
struct Vertex {
  std::int32_t x, y, z;
};

// The arguments of the first strip, as the preview draws them.
class FirstStrip final : public ReliefSink {
 public:
  void beginStrip() override {}
  void colour(float r, float g, float b) override {
    if (!done) colours.push_back({r, g, b});
  }
  void vertex(std::int32_t x, std::int32_t y, std::int32_t z) override {
    if (!done) vertices.push_back({x, y, z});
  }
  void endStrip() override { done = true; }
  std::vector<Colour> colours;
  std::vector<Vertex> vertices;
  bool done = false;
};

// The arguments of a quad's three calls: glColor3f, then glVertex3i for
// samples (r, c+1) and (r, c).
struct QuadCalls {
  float red, green, blue;
  std::int32_t xRight, yRight, zRight, xLeft, yLeft, zLeft;
};

// A strip's calls as the bare call loop reads them: each quad's three
// together, every argument precomputed.
struct StripCalls {
  std::vector<QuadCalls> quads;
  Vertex closingRight, closingLeft;
};

FirstStrip firstStrip(const std::vector<std::int16_t>& grid, std::int32_t side) {
  FirstStrip strip;
  baseline::drawPic3D(grid.data(), side, side, side, std::int32_t(kSeaLevel), kExaggeration, strip);
  return strip;
}

StripCalls stripCalls(const FirstStrip& strip) {
  StripCalls calls{{}, strip.vertices[strip.vertices.size() - 2], strip.vertices.back()};
  for (std::size_t r = 0; r < strip.colours.size(); ++r) {
    const Colour& c = strip.colours[r];
    const Vertex &right = strip.vertices[2 * r], &left = strip.vertices[2 * r + 1];
    calls.quads.push_back({c.r, c.g, c.b, right.x, right.y, right.z, left.x, left.y, left.z});
  }
  return calls;
}

// A strip's calls through the benchmark's wrappers.
template <class Begin, class Paint, class Place, class End>
void replay(const FirstStrip& strip, std::int32_t strips, Begin begin, Paint paint, Place place, End end) {
  for (std::int32_t c = 0; c < strips; ++c) {
    begin();
    for (std::size_t r = 0; r < strip.colours.size(); ++r) {
      paint(strip.colours[r]);
      place(strip.vertices[2 * r]);
      place(strip.vertices[2 * r + 1]);
    }
    place(strip.vertices[strip.vertices.size() - 2]);
    place(strip.vertices.back());
    end();
  }
}

void ours(benchmark::State& state, std::int32_t side) {
  const auto draw = exportsUnderBench().drawPic3D;
  if (!draw) return state.SkipWithError("QZDrawPic3D@24 not found");
  const auto grid = terrainGrid(side);
  const std::int64_t before = hostGlCallCount();
  draw(grid.data(), side, side, side, std::int32_t(kSeaLevel), kExaggeration);
  const std::int64_t after = hostGlCallCount();
  // Modulo 2^32: the bare counter has 32 bits.
  if (before >= 0 && std::uint32_t(after - before) != std::uint32_t(previewCalls(side, side)))
    return state.SkipWithError("the stand-in counted another number of calls than a preview makes");
  for (auto _ : state) draw(grid.data(), side, side, side, std::int32_t(kSeaLevel), kExaggeration);
  state.counters["calls"] = double(previewCalls(side, side));
  state.counters["counted"] = before >= 0 ? 1 : 0;
}

void baselineCase(benchmark::State& state, std::int32_t side) {
  const auto grid = terrainGrid(side);
  HostGlSink sink;
  for (auto _ : state)
    baseline::drawPic3D(grid.data(), side, side, side, std::int32_t(kSeaLevel), kExaggeration, sink);
}

void limit(benchmark::State& state, std::int32_t side) {
  const StripCalls strip = stripCalls(firstStrip(terrainGrid(side), side));
  const HostGlEntries entries = hostGlEntries();
  constexpr std::uint32_t kQuadStrip = 8;  // GL_QUAD_STRIP
  for (auto _ : state) {
    HostGlEntries gl = entries;
    benchmark::DoNotOptimize(gl);  // called through the pointers, as the export calls them
    for (std::int32_t c = 0; c < side; ++c) {
      gl.begin(kQuadStrip);
      for (const QuadCalls& q : strip.quads) {
        gl.colour(q.red, q.green, q.blue);
        gl.vertex(q.xRight, q.yRight, q.zRight);
        gl.vertex(q.xLeft, q.yLeft, q.zLeft);
      }
      gl.vertex(strip.closingRight.x, strip.closingRight.y, strip.closingRight.z);
      gl.vertex(strip.closingLeft.x, strip.closingLeft.y, strip.closingLeft.z);
      gl.end();
    }
  }
  state.counters["calls"] = double(previewCalls(side, side));
}

void peer(benchmark::State& state, std::int32_t side) {
  const FirstStrip strip = firstStrip(terrainGrid(side), side);
  for (auto _ : state)
    replay(
        strip, side, [] { hostGlBegin(); }, [](const Colour& c) { hostGlColour(c.r, c.g, c.b); },
        [](const Vertex& v) { hostGlVertex(v.x, v.y, v.z); }, [] { hostGlEnd(); });
  state.counters["calls"] = double(previewCalls(side, side));
}

}  // namespace

void registerPreviewCases() {
  for (const std::int32_t side : kSizes) {
    sized(benchmark::RegisterBenchmark(caseName("QZDrawPic3D", "ours", side).c_str(), ours, side), side);
    sized(benchmark::RegisterBenchmark(caseName("QZDrawPic3D", "baseline", side).c_str(), baselineCase, side),
          side);
    sized(benchmark::RegisterBenchmark(caseName("QZDrawPic3D", "peer", side).c_str(), peer, side), side);
    sized(benchmark::RegisterBenchmark(caseName("QZDrawPic3D", "limit", side).c_str(), limit, side), side);
  }
}

}  // namespace qz::bench
