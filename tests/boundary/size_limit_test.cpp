// Every export of the library at sizes on either side of its buffer limit of
// 2^31 - 1 bytes, over host buffers of which only the first page is mapped
// (the rest of each buffer's address range is reserved and inaccessible). A
// size just below the limit is accepted: the export works on its buffers,
// reaches the unmapped part and the process dies. A size just above it is
// refused: the call returns and the mapped page is as it was.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "QZRandomMapFuncs.h"

namespace {

// An address range of `bytes`, of which only the first page can be touched.
class ReservedBuffer {
 public:
  explicit ReservedBuffer(std::size_t bytes) : bytes_(bytes) {
    base_ = mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base_ == MAP_FAILED || mprotect(base_, page(), PROT_READ | PROT_WRITE) != 0) base_ = nullptr;
    if (base_) std::memset(base_, 0x5A, page());
  }
  ~ReservedBuffer() {
    if (base_) munmap(base_, bytes_);
  }
  ReservedBuffer(const ReservedBuffer&) = delete;
  ReservedBuffer& operator=(const ReservedBuffer&) = delete;

  static std::size_t page() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
  bool ok() const { return base_ != nullptr; }
  std::uint8_t* bytes() const { return static_cast<std::uint8_t*>(base_); }
  std::int16_t* heights() const { return static_cast<std::int16_t*>(base_); }
  bool firstPageUntouched() const {
    for (std::size_t i = 0; i < page(); ++i)
      if (bytes()[i] != 0x5A) return false;
    return true;
  }

 private:
  void* base_ = nullptr;
  std::size_t bytes_;
};

struct Sizes {
  std::int32_t rows, cols;
};
constexpr Sizes kGridBelow{32766, 32768};  // grid 2^31 - 2 bytes
constexpr Sizes kGridAbove{32767, 32767};  // grid 2^31 bytes
constexpr Sizes kCellsBelow{1, INT32_MAX};   // 2^31 - 1 cells
constexpr Sizes kCellsAbove{2, 1073741824};  // 2^31 cells
constexpr std::size_t kRange = std::size_t{1} << 31;  // room for any buffer tried

struct Buffers {
  ReservedBuffer grid{kRange}, mask{kRange}, levels{kRange};
  bool ok() const { return grid.ok() && mask.ok() && levels.ok(); }
  bool untouched() const {
    return grid.firstPageUntouched() && mask.firstPageUntouched() && levels.firstPageUntouched();
  }
};

struct LimitCase {
  const char* name;
  Sizes below, above;
  std::function<void(const Buffers&, Sizes)> call;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

const LimitCase kCases[] = {
    {"QZDrawPic3D", kGridBelow, kGridAbove,
     [](const Buffers& b, Sizes s) { QZDrawPic3D(b.grid.heights(), s.rows, s.cols, 1024, 100, 1.0f); }},
    {"QZGenRandom", kGridBelow, kGridAbove,  // heightRange 1: any shape
     [](const Buffers& b, Sizes s) {
       QZGenRandom(b.grid.heights(), b.mask.bytes(), b.levels.bytes(), s.rows, s.cols, 1, 3);
     }},
    {"QZInvertHeightMap", kGridBelow, kGridAbove,
     [](const Buffers& b, Sizes s) {
       QZInvertHeightMap(b.grid.heights(), b.mask.bytes(), b.levels.bytes(), s.rows, s.cols, 1024, 3);
     }},
    {"QZMoveSeaLevel", kCellsBelow, kCellsAbove,
     [](const Buffers& b, Sizes s) { QZMoveSeaLevel(b.mask.bytes(), b.levels.bytes(), s.rows, s.cols, 3); }},
    {"QZProcessAfterLoad", kGridBelow, kGridAbove,
     [](const Buffers& b, Sizes s) { QZProcessAfterLoad(b.grid.heights(), b.levels.bytes(), s.rows, s.cols, 1024); }},
    {"QZProcessAfterLoadBMP", kGridBelow, kGridAbove,
     [](const Buffers& b, Sizes s) {
       QZProcessAfterLoadBMP(b.grid.heights(), b.levels.bytes(), b.mask.bytes(), s.rows, s.cols, 1024, 3);
     }},
    {"QZSwapRows", {2, (1 << 30) - 1}, {2, 1 << 30},  // one row would move nothing
     [](const Buffers& b, Sizes s) { QZSwapRows(b.levels.bytes(), s.rows, s.cols); }},
};

class SizeLimit : public testing::TestWithParam<LimitCase> {
 protected:
  static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(SizeLimit, JustBelowTheLimitTheExportWorksOnTheWholeBuffers) {
  const LimitCase& c = GetParam();
  Buffers buffers;
  ASSERT_TRUE(buffers.ok()) << "could not reserve the address ranges";
  EXPECT_DEATH(c.call(buffers, c.below), "") << c.name << " was refused at " << c.below.rows
                                              << " x " << c.below.cols;
}

TEST_P(SizeLimit, JustAboveTheLimitTheCallIsRefused) {
  const LimitCase& c = GetParam();
  Buffers buffers;
  ASSERT_TRUE(buffers.ok()) << "could not reserve the address ranges";
  c.call(buffers, c.above);
  EXPECT_TRUE(buffers.untouched()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryExport, SizeLimit, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
