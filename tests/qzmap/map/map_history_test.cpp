/*
 * Exercises the undo history of a map: applying, undoing, saving, replacing and reloading, and the
 * byte limit on earlier maps. Nearly every test tells the states apart by sea level alone, so the
 * value read back after an undo shows which map is current. Version and unsaved state are checked
 * beside it, since both must follow the map itself and not the number of steps.
 */
#include "map/map_history.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qz::tool {
namespace {

MapData mapAtSea(std::uint32_t seaLevel) { return MapData::sized(4, 4, 256, seaLevel); }

MapEdit seaTo(std::uint32_t level) {
  return {{}, {}, [level](MapData& map) { map.seaLevel = level; }};
}

TEST(MapHistory, UndoesEditsOneByOneAndKnowsWhatIsSaved) {
  MapHistory history(mapAtSea(10));
  EXPECT_FALSE(history.unsaved());
  const auto first = history.version();
  history.apply(seaTo(11));
  history.apply(seaTo(12));
  EXPECT_TRUE(history.unsaved());
  EXPECT_NE(history.version(), first);
  EXPECT_EQ(history.current().seaLevel, 12u);
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(history.current().seaLevel, 11u);
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(history.current().seaLevel, 10u);
  EXPECT_EQ(history.version(), first);
  EXPECT_FALSE(history.unsaved()) << "undone back to the map on disk";
  EXPECT_FALSE(history.undo());
}

// Saved at one step, undone to none, then edited to one step again: the step count matches the
// save though sea level 99 is not the saved 11.
TEST(MapHistory, AnEditAfterUndoIsUnsavedEvenAtTheSameDepth) {
  MapHistory history(mapAtSea(10));
  history.apply(seaTo(11));
  history.markSaved();
  ASSERT_TRUE(history.undo());
  EXPECT_TRUE(history.unsaved()) << "the saved map was the edited one";
  history.apply(seaTo(99));
  EXPECT_EQ(history.undoSteps(), 1u);
  EXPECT_TRUE(history.unsaved()) << "as deep as the saved map, but another one";
}

TEST(MapHistory, AFailedEditChangesNothing) {
  MapHistory history(mapAtSea(10));
  const auto before = history.version();
  // The edit writes 77 before it throws, so a half-applied edit would show in the current map.
  EXPECT_THROW(history.apply({{}, {}, [](MapData& map) {
                 map.seaLevel = 77;
                 throw std::runtime_error("refused");
               }}),
               std::runtime_error);
  EXPECT_EQ(history.current().seaLevel, 10u);
  EXPECT_EQ(history.version(), before);
  EXPECT_EQ(history.undoSteps(), 0u);
}

TEST(MapHistory, ReplaceAndReload) {
  MapHistory history(mapAtSea(10));
  history.replace(MapData::sized(8, 8, 256, 3));
  EXPECT_EQ(history.current().rows, 8);
  EXPECT_TRUE(history.unsaved());
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(history.current().rows, 4);
  history.apply(seaTo(20));
  const auto before = history.version();
  history.reload(mapAtSea(30));
  EXPECT_NE(history.version(), before);
  EXPECT_EQ(history.current().seaLevel, 30u);
  EXPECT_FALSE(history.unsaved());
  EXPECT_FALSE(history.undo()) << "a map read from disk has no history";
}

TEST(MapHistory, KeepsEarlierMapsWithinItsBytesAndAlwaysTheLast) {
  const std::size_t oneMap = mapBytes(mapAtSea(0));
  // A 4 x 4 map has 5 x 5 height samples of 2 bytes, then two sets of 16 bytes.
  EXPECT_EQ(oneMap, 25u * 2 + 16 + 16);
  MapHistory history(mapAtSea(0), 3 * oneMap);
  // Earlier maps 0 to 4 compete for room for three, so 2, 3 and 4 stay.
  for (std::uint32_t level = 1; level <= 5; ++level) history.apply(seaTo(level));
  EXPECT_EQ(history.undoSteps(), 3u);
  while (history.undo()) {
  }
  EXPECT_EQ(history.current().seaLevel, 2u) << "the oldest maps went first";
  // One byte holds no map, yet the latest earlier one is kept.
  MapHistory tight(mapAtSea(0), 1);
  tight.apply(seaTo(1));
  tight.apply(seaTo(2));
  EXPECT_EQ(tight.undoSteps(), 1u);
  ASSERT_TRUE(tight.undo());
  EXPECT_EQ(tight.current().seaLevel, 1u);
}

}  // namespace
}  // namespace qz::tool
