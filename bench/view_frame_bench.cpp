// qzmap view's frames on this machine's OpenGL (Mesa's llvmpipe here), in a
// 1024 x 768 offscreen context, against the baseline of a host that calls
// QZDrawPic3D again in every frame:
//   PreviewCall/N  a frame drawn by calling the library (baseline)
//   Still/N        the view's still frame: the full map, its recorded
//                  display lists replayed (tiles called again above 2048²)
//   Moving/N       the view's frame while the map turns: its coarse copy
//   Latency/N      an input during a still frame: the piece being drawn
//                  finished, then the moving frame; "worst" over all pieces
//   Record/N       recording the lists again (a new exaggeration) and drawing
// Each frame ends with glFinish. After the table, frames a second and the
// ratios to the baseline. LP_NUM_THREADS sets llvmpipe's threads.
//
// Usage: qzmap_view_bench [--qzview_sides=1024,4096] [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/gl_headers.hpp"
#include "render/offscreen_gl.hpp"
#include "qz/seeded_generation.hpp"
#include "render/view/relief_drawing.hpp"
#include "render/relief_render.hpp"
#include "render/view_camera.hpp"

namespace {

using namespace qz::tool;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kWidth = 1024, kHeight = 768;
constexpr std::uint32_t kSeed = 26;

std::map<std::string, double> gSecondsPerFrame;
std::map<std::string, double> gWorstSeconds;

struct Scene {
  MapData map;
  float exaggeration;
  ViewFraming framing;
};

Scene& scene(std::int32_t side) {
  static std::map<std::int32_t, std::unique_ptr<Scene>> scenes;
  auto& s = scenes[side];
  if (!s) {
    MapData map = MapData::sized(side, side, side, 128);
    qz::seeded::generate({map.grid, map.landMask, map.levels}, side, side, side, 128, kSeed);
    const float exaggeration = defaultExaggeration(map);
    const ViewFraming framing = frameView(reliefBlocks(map, exaggeration), CameraAngles{},
                                          double(kWidth) / kHeight);
    s = std::make_unique<Scene>(Scene{std::move(map), exaggeration, framing});
  }
  return *s;
}

OffscreenGl& context() {
  static const auto gl = makeOffscreenGl(kWidth, kHeight);
  return *gl;
}

void beginFrame(const Camera& camera) {
  clearReliefFrame(kWidth, kHeight);
  setReliefState();
  loadCamera(camera);
}

double since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void record(benchmark::State& state, const char* name, double seconds) {
  const std::string key = std::string(name) + "/" + std::to_string(state.range(0));
  gSecondsPerFrame[key] = seconds / double(state.iterations());
  state.counters["frames_per_s"] = double(state.iterations()) / seconds;
}

void previewCall(benchmark::State& state) {
  context();
  const Scene& s = scene(std::int32_t(state.range(0)));
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    beginFrame(s.framing.camera);
    QZDrawPic3D(s.map.grid.data(), s.map.rows, s.map.cols, s.map.heightRange,
                std::int32_t(s.map.seaLevel), s.exaggeration);
    glFinish();
    seconds += since(start);
  }
  record(state, "PreviewCall", seconds);
}

void still(benchmark::State& state) {
  context();
  const Scene& s = scene(std::int32_t(state.range(0)));
  ReliefDrawing drawing(&QZDrawPic3D, s.map, s.exaggeration);
  beginFrame(s.framing.camera);
  drawing.drawStill([] { return false; });  // recorded before timing
  glFinish();
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    beginFrame(s.framing.camera);
    drawing.drawStill([] { return false; });
    glFinish();
    seconds += since(start);
  }
  record(state, "Still", seconds);
}

void moving(benchmark::State& state) {
  context();
  const Scene& s = scene(std::int32_t(state.range(0)));
  ReliefDrawing drawing(&QZDrawPic3D, s.map, s.exaggeration);
  ViewCamera camera(s.framing);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    camera.orbit(5, 0);  // the map turning, a degree a frame
    beginFrame(camera.camera(double(kWidth) / kHeight));
    drawing.drawMoving();
    glFinish();
    seconds += since(start);
  }
  record(state, "Moving", seconds);
}

void latency(benchmark::State& state) {
  context();
  const Scene& s = scene(std::int32_t(state.range(0)));
  ReliefDrawing drawing(&QZDrawPic3D, s.map, s.exaggeration);
  beginFrame(s.framing.camera);
  drawing.drawStill([] { return false; });  // lists recorded, as once the view stood still
  glFinish();
  ViewCamera camera(s.framing);
  double seconds = 0, worst = 0;
  std::size_t piece = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    beginFrame(s.framing.camera);
    drawing.drawStillPiece(piece);
    piece = (piece + 1) % drawing.stillPieces();
    camera.orbit(5, 0);
    beginFrame(camera.camera(double(kWidth) / kHeight));
    drawing.drawMoving();
    glFinish();
    const double took = since(start);
    seconds += took, worst = std::max(worst, took);
  }
  record(state, "Latency", seconds);
  state.counters["worst_ms"] = worst * 1000.0;
  gWorstSeconds["Latency/" + std::to_string(state.range(0))] = worst;
}

void recordLists(benchmark::State& state) {
  context();
  const Scene& s = scene(std::int32_t(state.range(0)));
  ReliefDrawing drawing(&QZDrawPic3D, s.map, s.exaggeration);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    drawing.setExaggeration(s.exaggeration);
    beginFrame(s.framing.camera);
    drawing.drawStill([] { return false; });
    glFinish();
    seconds += since(start);
  }
  record(state, "Record", seconds);
}

std::vector<std::int64_t> sides(int& argc, char** argv) {
  std::vector<std::int64_t> list{1024, 4096};
  for (int i = 1; i < argc; ++i) {
    constexpr const char* kFlag = "--qzview_sides=";
    if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) != 0) continue;
    list.clear();
    for (const char* p = argv[i] + std::strlen(kFlag); *p;) {
      char* end = nullptr;
      list.push_back(std::strtoll(p, &end, 10));
      p = *end == ',' ? end + 1 : end;
    }
    std::copy(argv + i + 1, argv + argc, argv + i);
    --argc;
    break;
  }
  return list;
}

void summary() {
  std::printf("\nframes a second, and time per frame as a ratio to PreviewCall's:\n");
  for (const auto& [key, seconds] : gSecondsPerFrame) {
    const std::string side = key.substr(key.find('/'));
    const auto base = gSecondsPerFrame.find("PreviewCall" + side);
    std::printf("  %-18s %8.2f /s", key.c_str(), 1.0 / seconds);
    if (base != gSecondsPerFrame.end()) std::printf("   x %.4f", seconds / base->second);
    const auto worst = gWorstSeconds.find(key);
    if (worst != gWorstSeconds.end()) std::printf("   worst %.1f ms", worst->second * 1000.0);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::int64_t> list = sides(argc, argv);
  for (const auto& [name, function] :
       std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
           {"PreviewCall", previewCall}, {"Still", still}, {"Moving", moving},
           {"Latency", latency}, {"Record", recordLists}}) {
    auto* b = benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond);
    for (std::int64_t side : list) b->Arg(side);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  summary();
  return 0;
}
