/*
 * The numeric rules a host reads QZRandomMapFuncs' results back with, and
 * the scene in which QZDrawPic3D places a height grid: what a host needs to
 * interpret levels and masks, or to aim its camera at the relief, stated
 * once as small functions for C and C++ alike: C89 (with <stdint.h>) to
 * C17 and C++98 to C++20, warning-free under -pedantic-errors -Wall -Wextra
 * and, in C++, -Wold-style-cast; constexpr in C++14 and later. The header
 * takes only the types from <stdint.h>, not its limits, which some C++98
 * libraries hide unless __STDC_LIMIT_MACROS is defined first.
 *
 * Every rule is exact: integer arithmetic, or products that are exact in a
 * double, so no result depends on the caller's x87 control word or MXCSR
 * rounding mode. Rounding "half to even" sends a value halfway between two
 * integers to the even one (100.5 gives 100, 101.5 gives 102, -0.5 gives 0).
 *
 * Sizes: every map the library accepts has buffers of at most 2^31 - 1
 * bytes, so rows and cols stay below 2^30 and the sums below never leave
 * 32 bits.
 */
#ifndef QZ_MAP_RULES_H
#define QZ_MAP_RULES_H

#include <stddef.h>
#include <stdint.h>

#if defined(__cplusplus) && __cplusplus >= 201402L
#define QZ_RULE static constexpr inline
#elif defined(__cplusplus) || (defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L)
#define QZ_RULE static inline
#elif defined(__GNUC__)
#define QZ_RULE static __inline__
#elif defined(_MSC_VER)
#define QZ_RULE static __inline
#else
#define QZ_RULE static
#endif

/* A conversion written once for both languages: a static_cast in C++, where
   hosts may build with -Wold-style-cast, a cast in C. */
#ifdef __cplusplus
#define QZ_TO(type, value) static_cast<type>(value)
#else
#define QZ_TO(type, value) ((type)(value))
#endif

/* The signed 32-bit limits, not taken from <stdint.h> (see above). */
#define QZ_INT32_MAX QZ_TO(int32_t, 2147483647L)
#define QZ_INT32_MIN (-QZ_INT32_MAX - 1)

#define QZ_LAND_MARK 255
#define QZ_SEA_MARK 0

/* ---- Layout ------------------------------------------------------------ */

/* Index of sample (r, c) in a height grid of cols columns: r*(cols+1) + c. */
QZ_RULE size_t qzSampleIndex(int32_t r, int32_t c, int32_t cols) {
  return QZ_TO(size_t, r) * (QZ_TO(size_t, cols) + 1) + QZ_TO(size_t, c);
}

/* Index of cell (r, c) in a level map or land mask: r*cols + c. */
QZ_RULE size_t qzCellIndex(int32_t r, int32_t c, int32_t cols) {
  return QZ_TO(size_t, r) * QZ_TO(size_t, cols) + QZ_TO(size_t, c);
}

/* ---- Quotients (helpers of the rules below) ----------------------------- */
/* Each works on the magnitudes in unsigned arithmetic, where / and % are
   defined alike in every C and C++; d != 0 and the quotient fits 32 bits. */

QZ_RULE uint32_t qzMagnitude(int32_t v) {
  return v < 0 ? 0u - QZ_TO(uint32_t, v) : QZ_TO(uint32_t, v);
}

/* The magnitude q with the sign of n / d. */
QZ_RULE int32_t qzSigned(uint32_t q, int32_t n, int32_t d) {
  return (n < 0) != (d < 0) ? QZ_TO(int32_t, 0u - q) : QZ_TO(int32_t, q);
}

/* n / d truncated toward zero. */
QZ_RULE int32_t qzTruncatedQuotient(int32_t n, int32_t d) {
  return qzSigned(qzMagnitude(n) / qzMagnitude(d), n, d);
}

/* n / d rounded toward minus infinity. */
QZ_RULE int32_t qzFloorQuotient(int32_t n, int32_t d) {
  const uint32_t un = qzMagnitude(n), ud = qzMagnitude(d);
  const uint32_t up = (n < 0) != (d < 0) && un % ud != 0 ? 1u : 0u;
  return qzSigned(un / ud + up, n, d);
}

/* n / d rounded to the nearest integer, ties to even (the rounding is
   symmetric, so the magnitude is rounded). */
QZ_RULE int32_t qzRoundedQuotient(int32_t n, int32_t d) {
  const uint32_t un = qzMagnitude(n), ud = qzMagnitude(d);
  const uint32_t q = un / ud, rest = un % ud;
  const uint32_t up = rest > ud - rest || (rest == ud - rest && (q & 1u) != 0) ? 1u : 0u;
  return qzSigned(q + up, n, d);
}

/* ---- Heights and levels ------------------------------------------------ */

/* heightScale: height units per level step, heightRange / 256 rounded
   toward minus infinity (an arithmetic shift right by 8): 767 gives 2,
   255 gives 0, -1 gives -1, -257 gives -2. */
QZ_RULE int32_t qzHeightScale(int32_t heightRange) {
  return qzFloorQuotient(heightRange, 256);
}

/* midHeight: heightRange / 2 rounded half to even, stored in 16 bits as a
   real result (-32768 when out of range): 601 gives 300, 603 gives 302,
   65535 gives -32768, -3 gives -2. The border samples of an import. */
QZ_RULE int16_t qzMidHeight(int32_t heightRange) {
  const int32_t half = qzRoundedQuotient(heightRange, 2);
  return half < -32768 || half > 32767 ? QZ_TO(int16_t, -32768) : QZ_TO(int16_t, half);
}

/* The land-mask rule: 255 (land) when the level is greater than seaLevel,
   the two compared as unsigned 32-bit values; 0 (sea) otherwise. */
QZ_RULE uint8_t qzLandMark(uint8_t level, uint32_t seaLevel) {
  return QZ_TO(uint32_t, level) > seaLevel ? QZ_TO(uint8_t, QZ_LAND_MARK)
                                           : QZ_TO(uint8_t, QZ_SEA_MARK);
}

/* The low 16 bits of an integer, as a two's-complement height. */
QZ_RULE int16_t qzWrapToHeight(uint32_t bits) {
  const int32_t low = QZ_TO(int32_t, bits & 0xFFFFu);
  return QZ_TO(int16_t, low > 32767 ? low - 65536 : low);
}

/* QZGenRandom's level of a height: height / heightScale rounded toward
   minus infinity, clamped to 0..255. With heightScale 0 a positive height
   gives 255 and any other 0. */
QZ_RULE uint8_t qzGeneratedLevel(int16_t height, int32_t heightScale) {
  const int32_t level = heightScale == 0 ? (height > 0 ? 255 : 0)
                                         : qzFloorQuotient(height, heightScale);
  return QZ_TO(uint8_t, level < 0 ? 0 : level > 255 ? 255 : level);
}

/* QZInvertHeightMap's height: (heightRange - 1) - height, low 16 bits. */
QZ_RULE int16_t qzInvertedHeight(int16_t height, int32_t heightRange) {
  return qzWrapToHeight(QZ_TO(uint32_t, heightRange) - 1u -
                        QZ_TO(uint32_t, QZ_TO(int32_t, height)));
}

/* QZInvertHeightMap's quotient of an inverted height: truncated toward
   zero; heightScale != 0. Its level keeps the low 8 bits of it, so a
   quotient outside 0..255 wraps (256 gives level 0, -1 gives 255). */
QZ_RULE int32_t qzInvertedQuotient(int16_t inverted, int32_t heightScale) {
  return qzTruncatedQuotient(inverted, heightScale);
}

/* QZInvertHeightMap's level of an inverted height; heightScale != 0. */
QZ_RULE uint8_t qzInvertedLevel(int16_t inverted, int32_t heightScale) {
  return QZ_TO(uint8_t, QZ_TO(uint32_t, qzInvertedQuotient(inverted, heightScale)) & 0xFFu);
}

/* QZProcessAfterLoad's and QZProcessAfterLoadBMP's height of a level:
   level x heightScale as a 32-bit product, low 16 bits. */
QZ_RULE int16_t qzImportedHeight(uint8_t level, int32_t heightScale) {
  return qzWrapToHeight(QZ_TO(uint32_t, level) * QZ_TO(uint32_t, heightScale));
}

/* ---- The preview's scene ------------------------------------------------ */
/*
 * QZDrawPic3D places sample (r, c) of a rows x cols grid at whole-number
 * scene coordinates, one unit per grid step: rows along -x, columns along
 * +z, the map centred on the origin in x and z, y up. Before rounding,
 * row 0 lies at x = rows/2 and row rows at x = -rows/2, column 0 at
 * z = -cols/2 and column cols at z = cols/2; each is then rounded half to
 * even, so with an odd size two neighbouring rows (or columns) share a
 * coordinate. y is the sample's preview level times verticalExaggeration,
 * rounded half to even from the exact product.
 */

/* QZDrawPic3D's preview level of a sample: sample / heightScale rounded
   half to even, neither clamped nor narrowed (-32768..32768);
   heightScale != 0 (the library draws nothing for 0). */
QZ_RULE int32_t qzPreviewLevel(int16_t sample, int32_t heightScale) {
  return qzRoundedQuotient(sample, heightScale);
}

/* x of sample row r before rounding, in half units: rows - 2r. */
QZ_RULE int32_t qzSceneXInHalves(int32_t rows, int32_t r) { return rows - 2 * r; }

/* z of sample column c before rounding, in half units: 2c - cols. */
QZ_RULE int32_t qzSceneZInHalves(int32_t cols, int32_t c) { return 2 * c - cols; }

/* x of sample row r: round(rows/2 - r), ties to even. */
QZ_RULE int32_t qzSceneX(int32_t rows, int32_t r) {
  return qzRoundedQuotient(qzSceneXInHalves(rows, r), 2);
}

/* z of sample column c: round(c - cols/2), ties to even. */
QZ_RULE int32_t qzSceneZ(int32_t cols, int32_t c) {
  return qzRoundedQuotient(qzSceneZInHalves(cols, c), 2);
}

/* y of a sample of that preview level: round(previewLevel x
   verticalExaggeration), ties to even, from the exact product (a level
   of -32768..32768 times a float is exact in a double), saturated to the
   signed 32-bit range. verticalExaggeration finite: the library draws
   nothing otherwise. With 0.1f, slightly above 0.1, level 5 gives 1. */
QZ_RULE int32_t qzSceneY(int32_t previewLevel, float verticalExaggeration) {
  const double product = QZ_TO(double, previewLevel) * QZ_TO(double, verticalExaggeration);
  int32_t whole = 0;
  double fraction = 0.0;
  if (product != product) return 0; /* not a number: no vertex is drawn */
  if (product >= 2147483647.0) return QZ_INT32_MAX;
  if (product <= -2147483648.0) return QZ_INT32_MIN;
  /* floor(product), by truncation (the one conversion that does not follow
     the rounding mode) and one exact comparison. */
  whole = QZ_TO(int32_t, product);
  if (QZ_TO(double, whole) > product) whole -= 1;
  fraction = product - QZ_TO(double, whole); /* exact: 0 <= fraction < 1 */
  if (fraction > 0.5 || (fraction == 0.5 && whole % 2 != 0)) whole += 1;
  return whole;
}

#endif /* QZ_MAP_RULES_H */
