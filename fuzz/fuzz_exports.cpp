// Fuzz target: every buffer export through its C entry point, and the
// relief preview into a sink that checks its stream, with sizes,
// scalars and buffer contents taken from the input. Buffers are exactly as
// large as the layouts say (the sanitizers see any access past them), and the
// results are checked against what holds for every input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "fuzz_input.hpp"
#include "map_model.hpp"
#include "diamond_square.hpp"
#include "relief_preview.hpp"

namespace {

using qz::fuzz::FuzzInput;

// Fills a buffer of any element type from the input.
template <class T>
void fillFrom(FuzzInput& in, std::vector<T>& buffer) {
  in.fill({reinterpret_cast<std::uint8_t*>(buffer.data()), buffer.size() * sizeof(T)});
}

void require(bool condition) {
  if (!condition) std::abort();
}

// Checks the shape of the preview's stream: whole strips, one colour per
// quad before its vertex pair, channels within 0..1.
class StripChecker final : public qz::ReliefSink {
 public:
  StripChecker(std::int32_t rows) : rows_(rows) {}
  void beginStrip() override { require(!open_), open_ = true, colours_ = vertices_ = 0, ++strips_; }
  void colour(float r, float g, float b) override {
    require(open_ && vertices_ == 2 * colours_);
    for (float v : {r, g, b}) require(v >= 0.0f && v <= 1.0f);
    ++colours_;
  }
  void vertex(std::int32_t, std::int32_t, std::int32_t) override { require(open_), ++vertices_; }
  void endStrip() override {
    require(open_ && colours_ == rows_ && vertices_ == 2 * rows_ + 2);
    open_ = false;
  }
  std::int32_t strips() const { return open_ ? -1 : strips_; }

 private:
  std::int32_t rows_, strips_ = 0, colours_ = 0, vertices_ = 0;
  bool open_ = false;
};

// Small sizes, with negative ones now and then.
std::int32_t smallSize(FuzzInput& in) {
  const auto raw = in.take<std::int8_t>();
  return raw < -100 ? raw : (raw & 0x3F);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const auto which = in.take<std::uint8_t>();
  const std::int32_t rows = smallSize(in), cols = which & 0x80 ? rows : smallSize(in);
  const auto heightRange = in.take<std::int32_t>() >> (in.take<std::uint8_t>() & 31);
  const auto seaLevel = in.take<std::uint32_t>();

  const auto sizes = qz::mapSizes(rows, cols);
  const std::size_t samples = sizes ? sizes->samples : 4, cells = sizes ? sizes->cells : 4;
  std::vector<std::int16_t> grid(samples);
  std::vector<std::uint8_t> levels(cells), mask(cells);
  fillFrom(in, grid);
  fillFrom(in, levels);
  fillFrom(in, mask);
  const std::vector<std::int16_t> gridBefore = grid;
  const std::vector<std::uint8_t> levelsBefore = levels;

  switch ((which & 0x7F) % 7) {
    case 0: {
      const std::vector<std::uint8_t> maskBefore = mask;
      QZGenRandom(grid.data(), mask.data(), levels.data(), rows, cols, heightRange, seaLevel);
      if (!sizes || !qz::withinGeneratorLimits(rows, cols, heightRange)) {
        require(grid == gridBefore && mask == maskBefore && levels == levelsBefore);
      } else {
        for (std::size_t k = 0; k < cells; ++k) require(mask[k] == qz::landMark(levels[k], seaLevel));
      }
      break;
    }
    case 1:
      QZProcessAfterLoad(grid.data(), levels.data(), rows, cols, heightRange);
      require(levels == levelsBefore);
      break;
    case 2:
      QZProcessAfterLoadBMP(grid.data(), levels.data(), mask.data(), rows, cols, heightRange,
                            seaLevel);
      require(levels == levelsBefore);
      break;
    case 3:
      QZInvertHeightMap(grid.data(), mask.data(), levels.data(), rows, cols, heightRange, seaLevel);
      QZInvertHeightMap(grid.data(), mask.data(), levels.data(), rows, cols, heightRange, seaLevel);
      require(grid == gridBefore);  // twice restores, or both calls were refused
      break;
    case 4: {
      QZMoveSeaLevel(mask.data(), levels.data(), rows, cols, seaLevel);
      require(levels == levelsBefore);
      if (sizes)
        for (std::size_t k = 0; k < cells; ++k) require(mask[k] == qz::landMark(levels[k], seaLevel));
      break;
    }
    case 5:
      QZSwapRows(levels.data(), rows, cols);
      QZSwapRows(levels.data(), rows, cols);
      require(levels == levelsBefore);
      break;
    case 6: {
      const auto exaggeration = in.take<float>();
      StripChecker checker(rows);
      qz::drawRelief(grid, rows, cols, heightRange, static_cast<std::int32_t>(seaLevel),
                     exaggeration, checker);
      const bool draws = sizes && qz::heightScale(heightRange) != 0 && std::isfinite(exaggeration);
      require(checker.strips() == (draws ? cols : 0));
      require(grid == gridBefore);
      break;
    }
  }
  return 0;
}
