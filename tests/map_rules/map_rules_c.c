/* qz/map_rules.h compiled as C (the build compiles it as C89 and as C99):
   the rules' examples, checked at run time. */
#include <stdio.h>

#include "qz/map_rules.h"

static int failures = 0;

/* A failed check is printed and counted but does not stop the run, so one run names every broken
   rule; main turns the count into the exit status. */
static void check(int ok, const char *what) {
  if (!ok) {
    printf("FAIL: %s\n", what);
    failures += 1;
  }
}

int main(void) {
  check(qzHeightScale(767) == 2 && qzHeightScale(-1) == -1 && qzHeightScale(-257) == -2,
        "heightScale");
  /* Halves go to the even neighbour: 300.5 gives 300 and 301.5 gives 302. For 65535 the half
     rounds to 32768, which wraps to -32768 in 16 bits. */
  check(qzMidHeight(601) == 300 && qzMidHeight(603) == 302 && qzMidHeight(65535) == -32768 &&
            qzMidHeight(-3) == -2,
        "midHeight");
  check(qzLandMark(100, 99) == 255 && qzLandMark(100, 100) == 0 && qzLandMark(255, 4294967295u) == 0,
        "land mark");
  check(qzGeneratedLevel(-5, 2) == 0 && qzGeneratedLevel(7, 2) == 3 && qzGeneratedLevel(9999, 2) == 255 &&
            qzGeneratedLevel(1, 0) == 255 && qzGeneratedLevel(-3, -2) == 1,
        "generated level");
  check(qzInvertedHeight(0, 256) == 255 && qzInvertedHeight(-32768, 256) == -32513, "inverted height");
  check(qzInvertedLevel(-3, 2) == 255 && qzInvertedLevel(513, 2) == 0, "inverted level");
  check(qzImportedHeight(255, 128) == 32640 && qzImportedHeight(255, 129) == -32641, "imported height");
  check(qzPreviewLevel(201, 2) == 100 && qzPreviewLevel(203, 2) == 102 && qzPreviewLevel(-3, 2) == -2,
        "preview level");
  check(qzSceneX(3, 1) == 0 && qzSceneX(3, 3) == -2 && qzSceneZ(5, 1) == -2 && qzSceneZ(2, 0) == -1,
        "scene x and z");
  /* 0.1f is slightly more than a tenth, so 5 times it lies just above 0.5 and gives 1, while the
     exact half 50.5 goes to the even 50. */
  check(qzSceneY(5, 0.1f) == 1 && qzSceneY(101, 0.5f) == 50 && qzSceneY(103, 0.5f) == 52 &&
            qzSceneY(-1, 0.5f) == 0 && qzSceneY(-3, 0.5f) == -2 && qzSceneY(255, 1e9f) == INT32_MAX,
        "scene y");
  return failures == 0 ? 0 : 1;
}
