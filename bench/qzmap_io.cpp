// qzmap's commands on one map against two baselines in the same run:
//   (a) libpng's simplified API at its defaults (png_image_write_to_file,
//       png_image_begin_read_from_file / png_image_finish_read), one core,
//       writing and reading the pictures the command writes and reads, as
//       a typical image tool would: an edit reads and writes all three, a
//       generate writes them, info reads them, preview reads the heights
//       and writes its picture;
//   (b) the limit: the export's own time on the same buffers plus writing
//       and reading the same bytes uncompressed through the page cache.
// The commands run as the qzmap program (a process each, as a person runs
// them), on as many cores as this process may use (taskset limits both).
// Each case is timed five times; after Google Benchmark's table it prints
// each command's median over each baseline's median.
// The two mesh exports, OBJ and glb, run side by side in the same run, for
// each size up to their limit of 2048: their writers alone into memory
// (the glb's with the library's colours), and `qzmap export` as a process;
// the table after them gives the OBJ's time and bytes over the glb's.
//
// Usage: qzmap_io [--qzmap_io_sizes=1024,4096] [--qzmap_io_repetitions=5]
//                 [--qzmap_io_work=DIR] [Google Benchmark options]
// The tool makes no map larger than 4096 a side (kMaxSide), so there is no
// 8192 case.
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "QZRandomMapFuncs.h"
#include "codec/glb_writer.hpp"
#include "codec/height_exports.hpp"
#include "codec/images.hpp"
#include "store/map_folder.hpp"

namespace {

namespace fs = std::filesystem;
using qz::tool::MapData;

constexpr std::int32_t kPreviewWidth = 1024, kPreviewHeight = 768;

fs::path gWork;
int gRepetitions = 5;

std::string word(const std::string& text) { return "'" + text + "'"; }
bool shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
bool qzmap(const std::string& arguments) { return shell(word(QZMAP_PROGRAM) + " " + arguments); }

fs::path mapOf(std::int64_t side) {
  std::string name = "m";
  name += std::to_string(side);
  return gWork / name;
}

// The map's samples, read once per size for the baselines.
const MapData& samplesOf(std::int64_t side) {
  static std::map<std::int64_t, MapData> maps;
  auto it = maps.find(side);
  if (it == maps.end()) it = maps.emplace(side, qz::tool::loadMap(mapOf(side))).first;
  return it->second;
}

// ---- (a) libpng's simplified API ----

struct Picture {
  std::uint32_t width, height, format;
  const void* pixels;
};

void writeWithLibpng(const fs::path& path, const Picture& p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = p.width;
  image.height = p.height;
  image.format = p.format;
  if (!png_image_write_to_file(&image, path.c_str(), 0, p.pixels, 0, nullptr)) std::abort();
  png_image_free(&image);
}

void readWithLibpng(const fs::path& path, std::uint32_t format, std::vector<std::uint8_t>& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) std::abort();
  image.format = format;
  out.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) std::abort();
}

struct MapPictures {
  Picture heights, levels, land;
};
MapPictures picturesOf(const MapData& m, const std::vector<std::uint16_t>& heights) {
  return {{std::uint32_t(m.cols + 1), std::uint32_t(m.rows + 1), PNG_FORMAT_LINEAR_Y, heights.data()},
          {std::uint32_t(m.cols), std::uint32_t(m.rows), PNG_FORMAT_GRAY, m.levels.data()},
          {std::uint32_t(m.cols), std::uint32_t(m.rows), PNG_FORMAT_GRAY, m.landMask.data()}};
}

enum class Command { generate, invert, flip, sea, info, preview };
const char* nameOf(Command c) {
  constexpr const char* names[] = {"generate", "invert", "flip", "sea", "info", "preview"};
  return names[int(c)];
}
bool reads(Command c) { return c != Command::generate; }
bool writesMap(Command c) { return c != Command::info && c != Command::preview; }

void libpngBaseline(benchmark::State& state, Command command) {
  const MapData& m = samplesOf(state.range(0));
  std::vector<std::uint16_t> heights(m.grid.size());
  for (std::size_t i = 0; i < heights.size(); ++i) heights[i] = std::uint16_t(m.grid[i] + 32768);
  const MapPictures pictures = picturesOf(m, heights);
  const std::vector<std::uint8_t> preview(std::size_t(kPreviewWidth) * kPreviewHeight * 3, 90);
  const fs::path folder = gWork / "libpng";
  fs::create_directories(folder);
  for (const auto& [name, p] : {std::pair{"heights.png", pictures.heights}, std::pair{"levels.png", pictures.levels},
                                std::pair{"land.png", pictures.land}}) {
    writeWithLibpng(folder / name, p);
  }
  std::vector<std::uint8_t> a, b, c;
  for (auto _ : state) {
    if (command == Command::preview) {
      readWithLibpng(folder / "heights.png", PNG_FORMAT_LINEAR_Y, a);
      writeWithLibpng(folder / "preview.png", {kPreviewWidth, kPreviewHeight, PNG_FORMAT_RGB, preview.data()});
      continue;
    }
    if (reads(command)) {
      readWithLibpng(folder / "heights.png", PNG_FORMAT_LINEAR_Y, a);
      readWithLibpng(folder / "levels.png", PNG_FORMAT_GRAY, b);
      readWithLibpng(folder / "land.png", PNG_FORMAT_GRAY, c);
    }
    if (writesMap(command)) {
      writeWithLibpng(folder / "heights.png", pictures.heights);
      writeWithLibpng(folder / "levels.png", pictures.levels);
      writeWithLibpng(folder / "land.png", pictures.land);
    }
    benchmark::DoNotOptimize(a.data());
  }
}

// ---- (b) the limit ----

void writeRaw(const fs::path& path, const void* bytes, std::size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(static_cast<const char*>(bytes), std::streamsize(size));
}
void readRaw(const fs::path& path, void* bytes, std::size_t size) {
  std::ifstream(path, std::ios::binary).read(static_cast<char*>(bytes), std::streamsize(size));
}

void limitBaseline(benchmark::State& state, Command command) {
  MapData m = samplesOf(state.range(0));
  const fs::path folder = gWork / "raw";
  fs::create_directories(folder);
  struct Buffer {
    const char* name;
    void* data;
    std::size_t size;
  };
  const Buffer buffers[] = {{"heights", m.grid.data(), m.grid.size() * 2},
                            {"levels", m.levels.data(), m.levels.size()},
                            {"land", m.landMask.data(), m.landMask.size()}};
  for (const Buffer& b : buffers) writeRaw(folder / b.name, b.data, b.size);
  for (auto _ : state) {
    if (reads(command)) {
      for (const Buffer& b : buffers) {
        readRaw(folder / b.name, b.data, b.size);
        if (command == Command::preview) break;  // the heights alone
      }
    }
    switch (command) {
      case Command::generate:
        QZGenRandom(m.grid.data(), m.landMask.data(), m.levels.data(), m.rows, m.cols, m.heightRange, m.seaLevel);
        break;
      case Command::invert:
        QZInvertHeightMap(m.grid.data(), m.landMask.data(), m.levels.data(), m.rows, m.cols, m.heightRange,
                          m.seaLevel);
        break;
      case Command::flip:
        QZSwapRows(m.levels.data(), m.rows, m.cols);
        QZSwapRows(m.landMask.data(), m.rows, m.cols);
        QZSwapRows(reinterpret_cast<std::uint8_t*>(m.grid.data()), m.rows, 2 * (m.cols + 1));
        break;
      case Command::sea: QZMoveSeaLevel(m.landMask.data(), m.levels.data(), m.rows, m.cols, m.seaLevel); break;
      case Command::info:
      case Command::preview: break;  // no export of its own here (the preview's is the driver's)
    }
    if (writesMap(command)) {
      for (const Buffer& b : buffers) writeRaw(folder / b.name, b.data, b.size);
    }
  }
}

// ---- the tool ----

void tool(benchmark::State& state, Command command) {
  const std::string map = word(mapOf(state.range(0)).string());
  const std::string side = std::to_string(state.range(0));
  const fs::path made = gWork / "made";
  int turn = 0;
  for (auto _ : state) {
    // The tool flushes what it writes; the baselines' unflushed files would
    // otherwise be written out inside its flushes (ext4 commits them with
    // its journal), so they are written out before each timing.
    state.PauseTiming();
    if (command == Command::generate) fs::remove_all(made);
    sync();
    state.ResumeTiming();
    bool done = false;
    switch (command) {
      case Command::generate:
        done = qzmap("generate " + word(made.string()) + " --size " + side + " --seed 7");
        break;
      case Command::invert: done = qzmap("invert " + map); break;
      case Command::flip: done = qzmap("flip " + map); break;
      // Levels in turn, so that every edit changes the land mask.
      case Command::sea: done = qzmap("sea " + map + " --level " + (turn++ % 2 ? "90" : "100")); break;
      case Command::info: done = qzmap("info " + map); break;
      case Command::preview: done = qzmap("preview " + map + " " + word((gWork / "p.png").string())); break;
    }
    if (!done) state.SkipWithError("the command failed");
  }
}

// ---- the mesh exports ----

enum class Mesh { obj, glb };
const char* nameOf(Mesh m) { return m == Mesh::obj ? "obj" : "glb"; }
std::map<std::string, double> gMeshBytes;  // "obj/1024": the file's bytes

float meshExaggeration(const MapData& m) { return float(std::max(m.rows, m.cols)) / 1024.0f; }

// The writer's bytes counted, not kept: the time is the writer's own.
void meshWriter(benchmark::State& state, Mesh mesh) {
  const MapData& m = samplesOf(state.range(0));
  const float exaggeration = meshExaggeration(m);
  double bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    if (mesh == Mesh::obj) {
      qz::tool::writeObjMesh(m, exaggeration, "qzmap_io", [&](std::string_view piece) {
        benchmark::DoNotOptimize(piece.data());
        bytes += double(piece.size());
      });
    } else {
      const std::vector<std::uint8_t> texels = qz::tool::reliefTexels(m, exaggeration, qz::tool::codingThreads());
      qz::tool::writeReliefGlb(m, {exaggeration, "qzmap_io", "qzmap_io", texels},
                               [&](std::span<const std::uint8_t> piece) {
                                 benchmark::DoNotOptimize(piece.data());
                                 bytes += double(piece.size());
                               });
    }
  }
  gMeshBytes[std::string(nameOf(mesh)) + "/" + std::to_string(state.range(0))] = bytes;
}

void meshCommand(benchmark::State& state, Mesh mesh) {
  const fs::path file = gWork / (std::string("mesh.") + nameOf(mesh));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(file);
    sync();
    state.ResumeTiming();
    if (!qzmap("export " + word(mapOf(state.range(0)).string()) + " " + word(file.string()))) {
      state.SkipWithError("the export failed");
    }
  }
  fs::remove(file);
}

// Medians by name, for the ratios printed after the table.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name == "median" || (gRepetitions == 1 && run.run_type == Run::RT_Iteration)) {
        medians[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

int usableCores() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  return sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 0;
}

std::vector<std::int64_t> sizesFrom(const std::string& text) {
  std::vector<std::int64_t> sizes;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    sizes.push_back(std::stoll(text.substr(at, comma - at)));
    at = comma + 1;
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::int64_t> sizes{1024, 4096};
  gWork = fs::temp_directory_path() / ("qzmap-io-" + std::to_string(getpid()));
  std::vector<char*> rest{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--qzmap_io_sizes=", 0) == 0) sizes = sizesFrom(arg.substr(17));
    else if (arg.rfind("--qzmap_io_repetitions=", 0) == 0) gRepetitions = std::stoi(arg.substr(23));
    else if (arg.rfind("--qzmap_io_work=", 0) == 0) gWork = arg.substr(16);
    else rest.push_back(argv[i]);
  }
  fs::create_directories(gWork);
  for (const std::int64_t side : sizes) {
    if (!qzmap("generate " + word(mapOf(side).string()) + " --size " + std::to_string(side) + " --seed 7")) {
      std::fprintf(stderr, "qzmap_io: cannot generate a %lld map\n", static_cast<long long>(side));
      return 1;
    }
  }
  constexpr Command kCommands[] = {Command::generate, Command::invert, Command::flip,
                                   Command::sea,      Command::info,   Command::preview};
  for (const Command command : kCommands) {
    for (const auto& [kind, run] : {std::pair{"qzmap", &tool}, std::pair{"libpng", &libpngBaseline},
                                    std::pair{"limit", &limitBaseline}}) {
      auto* b = benchmark::RegisterBenchmark((std::string(kind) + "/" + nameOf(command)).c_str(), run, command);
      for (const std::int64_t side : sizes) b->Arg(side);
      b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
      if (gRepetitions > 1) b->Repetitions(gRepetitions)->ReportAggregatesOnly(true);
    }
  }
  std::vector<std::int64_t> meshSizes;
  for (const std::int64_t side : sizes) {
    if (side * side <= qz::tool::kMaxGlbCells) meshSizes.push_back(side);
  }
  for (const Mesh mesh : {Mesh::obj, Mesh::glb}) {
    for (const auto& [kind, run] : {std::pair{"mesh-writer", &meshWriter}, std::pair{"mesh-export", &meshCommand}}) {
      if (meshSizes.empty()) break;
      auto* b = benchmark::RegisterBenchmark((std::string(kind) + "/" + nameOf(mesh)).c_str(), run, mesh);
      for (const std::int64_t side : meshSizes) b->Arg(side);
      b->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
      if (gRepetitions > 1) b->Repetitions(gRepetitions)->ReportAggregatesOnly(true);
    }
  }
  int restCount = int(rest.size());
  benchmark::Initialize(&restCount, rest.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\ncommand   size  cores  qzmap ms  libpng ms  limit ms  qzmap/libpng  qzmap/limit\n");
  for (const Command command : kCommands) {
    for (const std::int64_t side : sizes) {
      const std::string at = std::string("/") + nameOf(command) + "/" + std::to_string(side);
      const auto median = [&](const char* kind) {
        const auto it = reporter.medians.find(kind + at);
        return it == reporter.medians.end() ? 0.0 : it->second;
      };
      const double ours = median("qzmap"), a = median("libpng"), b = median("limit");
      if (ours == 0.0) continue;
      std::printf("%-8s %5lld  %5ld  %8.1f  %9.1f  %8.1f  %12.3f  %11.2f\n", nameOf(command),
                  static_cast<long long>(side), long(usableCores()),
                  ours, a, b, a > 0 ? ours / a : 0.0, b > 0 ? ours / b : 0.0);
    }
  }
  std::printf("\nmesh         size  cores  obj ms  glb ms  obj/glb time  obj bytes  glb bytes  glb/obj bytes\n");
  for (const char* kind : {"mesh-writer", "mesh-export"}) {
    for (const std::int64_t side : meshSizes) {
      const std::string at = std::to_string(side);
      const auto median = [&](const char* mesh) {
        const auto it = reporter.medians.find(std::string(kind) + "/" + mesh + "/" + at);
        return it == reporter.medians.end() ? 0.0 : it->second;
      };
      const double obj = median("obj"), glb = median("glb");
      const double objBytes = gMeshBytes["obj/" + at], glbBytes = gMeshBytes["glb/" + at];
      if (obj == 0.0 || glb == 0.0) continue;
      std::printf("%-11s %5lld  %5ld  %6.1f  %6.1f  %12.2f  %9.0f  %9.0f  %13.3f\n", kind,
                  static_cast<long long>(side), long(usableCores()), obj, glb, obj / glb, objBytes,
                  glbBytes, objBytes > 0 ? glbBytes / objBytes : 0.0);
    }
  }
  std::error_code ignored;
  fs::remove_all(gWork, ignored);
  return 0;
}
