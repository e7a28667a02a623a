/* qz/map_rules.h as a host uses it, one source for every C and C++ mode:
   the rules' examples, checked at compile time where the rules are
   constexpr (C++14 on), else at run time. It includes nothing else, so it
   also builds where a compiler has no C library (clang-cl without MSVC's
   headers). Exit status: 0, or the number of the first failed check. */
#include "qz/map_rules.h"

#if defined(__cplusplus) && __cplusplus >= 201402L
#define QZ_EXPECT(number, condition) static_assert(condition, #condition)
#else
#define QZ_EXPECT(number, condition) \
  if (!(condition)) return number
#endif

int main(void) {
  QZ_EXPECT(1, qzSampleIndex(2, 3, 4) == 13u && qzCellIndex(2, 3, 4) == 11u);
  QZ_EXPECT(2, qzHeightScale(767) == 2 && qzHeightScale(255) == 0 && qzHeightScale(-1) == -1 &&
                   qzHeightScale(-257) == -2);
  QZ_EXPECT(3, qzMidHeight(601) == 300 && qzMidHeight(603) == 302 && qzMidHeight(65535) == -32768 &&
                   qzMidHeight(-3) == -2);
  QZ_EXPECT(4, qzLandMark(100, 99) == 255 && qzLandMark(100, 100) == 0 &&
                   qzLandMark(255, 4294967295u) == 0);
  QZ_EXPECT(5, qzGeneratedLevel(-5, 2) == 0 && qzGeneratedLevel(7, 2) == 3 &&
                   qzGeneratedLevel(9999, 2) == 255 && qzGeneratedLevel(1, 0) == 255 &&
                   qzGeneratedLevel(-3, -2) == 1);
  QZ_EXPECT(6, qzInvertedHeight(0, 256) == 255 && qzInvertedHeight(-32768, 256) == -32513);
  QZ_EXPECT(7, qzInvertedLevel(-3, 2) == 255 && qzInvertedLevel(513, 2) == 0 &&
                   qzInvertedQuotient(513, 2) == 256);
  QZ_EXPECT(8, qzImportedHeight(255, 128) == 32640 && qzImportedHeight(255, 129) == -32641);
  QZ_EXPECT(9, qzPreviewLevel(201, 2) == 100 && qzPreviewLevel(203, 2) == 102 &&
                   qzPreviewLevel(-3, 2) == -2);
  QZ_EXPECT(10, qzSceneX(3, 1) == 0 && qzSceneX(3, 3) == -2 && qzSceneZ(5, 1) == -2 &&
                    qzSceneZ(2, 0) == -1);
  QZ_EXPECT(11, qzSceneY(5, 0.1f) == 1 && qzSceneY(101, 0.5f) == 50 && qzSceneY(103, 0.5f) == 52 &&
                    qzSceneY(-1, 0.5f) == 0 && qzSceneY(-3, 0.5f) == -2);
  /* Saturation, against the limits written out. */
  QZ_EXPECT(12, qzSceneY(255, 1e9f) == 2147483647L && qzSceneY(-3, 1e9f) == -2147483647L - 1 &&
                    QZ_INT32_MAX == 2147483647L && QZ_INT32_MIN == -2147483647L - 1);
  return 0;
}
