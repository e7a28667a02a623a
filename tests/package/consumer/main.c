/* A host of the installed library: a few calls through the public header,
 * each checked against the header's contract. Prints what differs and
 * exits with 1. */
#include <QZRandomMapFuncs.h>

#include <stdio.h>
#include <string.h>

static int failures = 0;

static void check(int ok, const char *what) {
  if (!ok) {
    fprintf(stderr, "consumer: %s\n", what);
    ++failures;
  }
}

/* Row r of a 3 x 2 map moves to row 2 - r. */
static void swapRows(void) {
  uint8_t map[6] = {1, 2, 3, 4, 5, 6};
  const uint8_t flipped[6] = {5, 6, 3, 4, 1, 2};
  QZSwapRows(map, 3, 2);
  check(memcmp(map, flipped, sizeof map) == 0, "QZSwapRows: rows not reversed");
}

/* heightRange 512: heightScale 2, midHeight 256 on the border row and column. */
static void processAfterLoad(void) {
  const uint8_t levels[4] = {0, 1, 200, 255};
  int16_t grid[9];
  const int16_t expected[9] = {0, 2, 256, 400, 510, 256, 256, 256, 256};
  memset(grid, 0x55, sizeof grid);
  QZProcessAfterLoad(grid, levels, 2, 2, 512);
  check(memcmp(grid, expected, sizeof grid) == 0, "QZProcessAfterLoad: wrong height grid");
}

/* A generation's levels are its heights (heightScale 1) clamped to 0..255,
 * and its land mask marks the levels above the sea. The mask starts as
 * neither land nor sea, so a call that wrote nothing fails too. */
enum { side = 256, sea = 100 };
static int16_t grid[(side + 1) * (side + 1)];
static uint8_t land[side * side], levels[side * side];

static void genRandom(void) {
  int r, c, consistent = 1;
  memset(land, 0x77, sizeof land);
  QZGenRandom(grid, land, levels, side, side, side, sea);
  for (r = 0; r < side; ++r) {
    for (c = 0; c < side; ++c) {
      const int h = grid[r * (side + 1) + c];
      const int level = h < 0 ? 0 : h > 255 ? 255 : h;
      const uint8_t mark = levels[r * side + c] > sea ? 255 : 0;
      consistent &= levels[r * side + c] == level && land[r * side + c] == mark;
    }
  }
  check(consistent, "QZGenRandom: levels or land mask disagree with the heights");
}

int main(void) {
  swapRows();
  processAfterLoad();
  genRandom();
  if (failures == 0) printf("consumer: every check passed\n");
  return failures == 0 ? 0 : 1;
}
