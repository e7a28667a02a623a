#include "commands/background_writer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace qz::tool {
namespace {

// Pieces of growing sizes with distinct bytes, more of them than are held.
std::vector<std::vector<std::uint8_t>> numberedPieces(std::size_t count) {
  std::vector<std::vector<std::uint8_t>> pieces;
  for (std::size_t i = 0; i < count; ++i) {
    std::vector<std::uint8_t> piece(1 + i * 37 % 5000);
    std::iota(piece.begin(), piece.end(), std::uint8_t(i));
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

// The producer reuses its buffer at once, as the glb writer's pieces do:
// the writer must still get each piece as it was handed over, in order.
TEST(BackgroundWriter, WritesEveryPieceWholeAndInOrder) {
  const auto pieces = numberedPieces(200);
  for (const std::size_t held : {1u, 4u}) {
    std::vector<std::vector<std::uint8_t>> written;
    const ByteWriter keep = [&](std::span<const std::uint8_t> piece) {
      written.emplace_back(piece.begin(), piece.end());
    };
    BackgroundWriter background(keep, held);
    std::vector<std::uint8_t> reused;
    for (const auto& piece : pieces) {
      reused = piece;
      background(reused);
      std::fill(reused.begin(), reused.end(), std::uint8_t(0xEE));
    }
    background.finish();
    EXPECT_EQ(written, pieces) << held << " pieces held";
  }
}

// A failed write stops the writing: its error reaches the producer (from a
// later piece or from finish) and no piece after it is written.
TEST(BackgroundWriter, PassesTheWritersErrorOnAndWritesNothingAfterIt) {
  const auto pieces = numberedPieces(50);
  std::size_t writes = 0;
  const ByteWriter failAtTen = [&](std::span<const std::uint8_t>) {
    if (++writes == 10) throw std::runtime_error("disk full");
  };
  BackgroundWriter background(failAtTen, 2);
  bool thrown = false;
  try {
    for (const auto& piece : pieces) background(piece);
    background.finish();
  } catch (const std::runtime_error& e) {
    thrown = true;
    EXPECT_STREQ(e.what(), "disk full");
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(writes, 10u);
}

}  // namespace
}  // namespace qz::tool
