/*
 * The calls every host makes, as data: which export, its scalars, where in
 * the case's arena each buffer argument starts, and how the arena is filled.
 * The Win32 hosts make these calls through the DLL; the native checker
 * makes them again with the core and compares every buffer.
 *
 * Buffers of one case may share memory wherever the public header allows it
 * (an input with an output, outputs with each other: the later output wins);
 * the arena around them is digested too, so a write outside any buffer, or
 * any write by a refused call, shows.
 */
#ifndef QZ_HOST_CASES_H
#define QZ_HOST_CASES_H

#include <stddef.h>
#include <stdint.h>

#include "host_inputs.h"
#include "qz/export_names.h"

enum QzExportId {
#define QZ_EXPORT_ID(ordinal, name, argumentBytes, bufferCount) QZ_ID_##name,
  QZ_EXPORT_LIST(QZ_EXPORT_ID)
#undef QZ_EXPORT_ID
  QZ_EXPORT_COUNT
};

enum QzBufferKind { QZ_GRID, QZ_CELLS };

typedef struct QzBufferParam {
  const char *name;
  enum QzBufferKind kind;
} QzBufferParam;

typedef struct QzExportBuffers {
  uint32_t count;
  QzBufferParam buffers[3]; /* in argument order */
} QzExportBuffers;

/* The buffer arguments of an export: their count from QZ_EXPORT_LIST,
   their names and kinds from here. */
static inline QzExportBuffers qzBuffersOf(enum QzExportId id) {
#define QZ_BUFFER_COUNT(ordinal, name, argumentBytes, bufferCount) bufferCount,
  static const uint32_t counts[QZ_EXPORT_COUNT] = {QZ_EXPORT_LIST(QZ_BUFFER_COUNT)};
#undef QZ_BUFFER_COUNT
  static const QzBufferParam grid = {"grid", QZ_GRID}, mask = {"mask", QZ_CELLS},
                             levels = {"levels", QZ_CELLS}, map = {"map", QZ_CELLS};
  QzExportBuffers b = {0, {grid, mask, levels}};
  if ((unsigned)id >= QZ_EXPORT_COUNT) return b;
  b.count = counts[id];
  switch (id) {
    case QZ_ID_QZMoveSeaLevel: b.buffers[0] = mask, b.buffers[1] = levels; break;
    case QZ_ID_QZProcessAfterLoad: b.buffers[1] = levels; break;
    case QZ_ID_QZProcessAfterLoadBMP: b.buffers[1] = levels, b.buffers[2] = mask; break;
    case QZ_ID_QZSwapRows: b.buffers[0] = map; break;
    default: break; /* grid, mask, levels */
  }
  return b;
}

#define QZ_NULL 0xFFFFFFFFu /* an offset that stands for a null pointer */

typedef struct QzHostCase {
  const char *name;
  enum QzExportId exportId;
  int32_t rows, cols, heightRange;
  uint32_t seaLevel;          /* QZDrawPic3D reads these bits as signed */
  uint32_t exaggerationBits;  /* QZDrawPic3D: the float's bits */
  uint32_t offsets[3];        /* arena offset of each buffer argument, or QZ_NULL */
  enum QzFill fill;
} QzHostCase;

/* Byte count of a buffer of that kind; 0 for negative sizes. */
static inline uint32_t qzBufferBytes(enum QzBufferKind kind, int32_t rows, int32_t cols) {
  if (rows < 0 || cols < 0) return 0;
  if (kind == QZ_GRID) return 2u * ((uint32_t)rows + 1u) * ((uint32_t)cols + 1u);
  return (uint32_t)rows * (uint32_t)cols;
}

static inline uint32_t qzCaseBufferBytes(const QzHostCase *c, uint32_t i) {
  if (c->offsets[i] == QZ_NULL) return 0;
  return qzBufferBytes(qzBuffersOf(c->exportId).buffers[i].kind, c->rows, c->cols);
}

#define QZ_ARENA_GUARD 64u /* bytes past the last buffer, there to stay untouched */

/* The arena spans every buffer and the guard after them, an even count. */
static inline uint32_t qzArenaBytes(const QzHostCase *c) {
  uint32_t end = 0, i;
  for (i = 0; i < qzBuffersOf(c->exportId).count; ++i) {
    if (c->offsets[i] == QZ_NULL) continue;
    if (c->offsets[i] + qzCaseBufferBytes(c, i) > end) end = c->offsets[i] + qzCaseBufferBytes(c, i);
  }
  return ((end + 1u) & ~1u) + QZ_ARENA_GUARD;
}

#define QZ_ARENA_CAPACITY (2048u * 1024u)

/* Three buffers apart, in slots of a size that holds the map's grid. */
#define QZ_APART_BY(slot) {0, slot, 2 * (slot)}
#define QZ_APART QZ_APART_BY(16384) /* up to 89 x 89 cells */

#define QZ_HALF 0x3F000000u
#define QZ_THREE 0x40400000u
#define QZ_MINUS_1_25 0xBFA00000u
#define QZ_TINY 0x3A83126Fu /* 0.001 */
#define QZ_HUGE 0x7149F2CAu /* 1e30: y saturates */
#define QZ_INFINITY 0x7F800000u
#define QZ_NAN 0x7FC00000u

static const QzHostCase qzHostCases[] = {
    /* QZGenRandom: powers of two that the subdivision covers, other sides,
       heightScale 0 (ranges below 256) with the non-square maps it allows,
       overlapping outputs, refusals. */
    {"gen-64", QZ_ID_QZGenRandom, 64, 64, 64, 20, 0, QZ_APART, QZ_FILL_BYTES},
    {"gen-256", QZ_ID_QZGenRandom, 256, 256, 256, 128, 0, QZ_APART_BY(135168), QZ_FILL_BYTES},
    {"gen-512", QZ_ID_QZGenRandom, 512, 512, 512, 130, 0, QZ_APART_BY(528384), QZ_FILL_BYTES},
    {"gen-300-range-299", QZ_ID_QZGenRandom, 300, 300, 299, 1, 0, QZ_APART_BY(184320), QZ_FILL_BYTES},
    {"gen-37", QZ_ID_QZGenRandom, 37, 37, 37, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"gen-53-range-17", QZ_ID_QZGenRandom, 53, 53, 17, 255, 0, QZ_APART, QZ_FILL_BYTES},
    {"gen-37x53-range-0", QZ_ID_QZGenRandom, 37, 53, 0, 7, 0, QZ_APART, QZ_FILL_BYTES},
    {"gen-37x53-range-1", QZ_ID_QZGenRandom, 37, 53, 1, 0xFFFFFFFFu, 0, QZ_APART, QZ_FILL_BYTES},
    {"gen-mask-is-levels", QZ_ID_QZGenRandom, 37, 37, 32, 3, 0, {0, 16384, 16384}, QZ_FILL_BYTES},
    {"gen-levels-in-grid", QZ_ID_QZGenRandom, 64, 64, 64, 40, 0, {0, 16384, 1001}, QZ_FILL_BYTES},
    {"gen-not-square-refused", QZ_ID_QZGenRandom, 37, 53, 37, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"gen-range-over-rows-refused", QZ_ID_QZGenRandom, 16, 16, 32, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"gen-0-rows-refused", QZ_ID_QZGenRandom, 0, 5, 0, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"gen-null-mask-refused", QZ_ID_QZGenRandom, 16, 16, 16, 0, 0, {0, QZ_NULL, 16384}, QZ_FILL_BYTES},

    /* QZInvertHeightMap: wrapping and in-range heights, heightScale 255 and
       negative, maps without cells, the grid inverted in place beside
       shared outputs. */
    {"invert-37x53", QZ_ID_QZInvertHeightMap, 37, 53, 1000, 3, 0, QZ_APART, QZ_FILL_BYTES},
    {"invert-37x53-in-range", QZ_ID_QZInvertHeightMap, 37, 53, 1000, 150, 0, QZ_APART, QZ_FILL_IN_RANGE},
    {"invert-53x37-range-65535", QZ_ID_QZInvertHeightMap, 53, 37, 65535, 100, 0, QZ_APART, QZ_FILL_BYTES},
    {"invert-range-minus-700", QZ_ID_QZInvertHeightMap, 37, 53, -700, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"invert-sea-max", QZ_ID_QZInvertHeightMap, 37, 53, 1000, 0xFFFFFFFFu, 0, QZ_APART, QZ_FILL_IN_RANGE},
    {"invert-0-rows", QZ_ID_QZInvertHeightMap, 0, 37, 300, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"invert-0-cols", QZ_ID_QZInvertHeightMap, 37, 0, 300, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"invert-no-cells-range-255", QZ_ID_QZInvertHeightMap, 0, 53, 255, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"invert-range-255-refused", QZ_ID_QZInvertHeightMap, 37, 53, 255, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"invert-mask-is-levels", QZ_ID_QZInvertHeightMap, 37, 53, 2000, 5, 0, {0, 16384, 16384}, QZ_FILL_IN_RANGE},
    {"invert-levels-in-grid", QZ_ID_QZInvertHeightMap, 37, 53, 2000, 5, 0, {0, 16384, 2001}, QZ_FILL_IN_RANGE},
    {"invert-null-mask-refused", QZ_ID_QZInvertHeightMap, 37, 53, 1000, 0, 0, {0, QZ_NULL, 16384}, QZ_FILL_BYTES},

    /* QZMoveSeaLevel: sea levels at both ends and beyond, in place, and a
       mask one byte after its level map. */
    {"sea-128", QZ_ID_QZMoveSeaLevel, 37, 53, 0, 128, 0, QZ_APART, QZ_FILL_BYTES},
    {"sea-0", QZ_ID_QZMoveSeaLevel, 37, 53, 0, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"sea-254", QZ_ID_QZMoveSeaLevel, 37, 53, 0, 254, 0, QZ_APART, QZ_FILL_BYTES},
    {"sea-255", QZ_ID_QZMoveSeaLevel, 37, 53, 0, 255, 0, QZ_APART, QZ_FILL_BYTES},
    {"sea-max", QZ_ID_QZMoveSeaLevel, 37, 53, 0, 0xFFFFFFFFu, 0, QZ_APART, QZ_FILL_BYTES},
    {"sea-in-place", QZ_ID_QZMoveSeaLevel, 37, 53, 0, 100, 0, {0, 0}, QZ_FILL_BYTES},
    {"sea-mask-one-byte-on", QZ_ID_QZMoveSeaLevel, 37, 53, 0, 100, 0, {1, 0}, QZ_FILL_BYTES},
    {"sea-0-cols-null", QZ_ID_QZMoveSeaLevel, 37, 0, 0, 100, 0, {QZ_NULL, QZ_NULL}, QZ_FILL_BYTES},
    {"sea-negative-cols-refused", QZ_ID_QZMoveSeaLevel, 5, -1, 0, 100, 0, QZ_APART, QZ_FILL_BYTES},

    /* QZProcessAfterLoad: heightScale 0, 3, 128, 256 and negative; the
       level map inside the grid it becomes. */
    {"load-range-777", QZ_ID_QZProcessAfterLoad, 37, 53, 777, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"load-range-100", QZ_ID_QZProcessAfterLoad, 37, 53, 100, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"load-range-32768", QZ_ID_QZProcessAfterLoad, 37, 53, 32768, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"load-range-65536", QZ_ID_QZProcessAfterLoad, 53, 37, 65536, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"load-range-minus-1000", QZ_ID_QZProcessAfterLoad, 37, 53, -1000, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"load-levels-in-grid", QZ_ID_QZProcessAfterLoad, 37, 53, 777, 0, 0, {0, 101}, QZ_FILL_BYTES},
    {"load-levels-at-grid", QZ_ID_QZProcessAfterLoad, 37, 53, 777, 0, 0, {0, 0}, QZ_FILL_BYTES},
    {"load-0-rows", QZ_ID_QZProcessAfterLoad, 0, 53, 777, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"load-0-cols", QZ_ID_QZProcessAfterLoad, 37, 0, 777, 0, 0, QZ_APART, QZ_FILL_BYTES},

    /* QZProcessAfterLoadBMP: as above, with the land mask, in place and all
       three buffers at one address. */
    {"bmp-range-1234", QZ_ID_QZProcessAfterLoadBMP, 37, 53, 1234, 100, 0, QZ_APART, QZ_FILL_BYTES},
    {"bmp-range-65535-sea-max", QZ_ID_QZProcessAfterLoadBMP, 53, 37, 65535, 0xFFFFFFFFu, 0, QZ_APART, QZ_FILL_BYTES},
    {"bmp-levels-are-mask", QZ_ID_QZProcessAfterLoadBMP, 37, 53, 1234, 0, 0, {0, 16384, 16384}, QZ_FILL_BYTES},
    {"bmp-levels-in-grid", QZ_ID_QZProcessAfterLoadBMP, 37, 53, 1234, 200, 0, {0, 3001, 16384}, QZ_FILL_BYTES},
    {"bmp-one-address", QZ_ID_QZProcessAfterLoadBMP, 37, 53, 512, 1, 0, {0, 0, 0}, QZ_FILL_BYTES},
    {"bmp-0-rows", QZ_ID_QZProcessAfterLoadBMP, 0, 53, 1234, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"bmp-null-mask-refused", QZ_ID_QZProcessAfterLoadBMP, 37, 53, 1234, 0, 0, {0, 16384, QZ_NULL}, QZ_FILL_BYTES},

    /* QZSwapRows: odd and even row counts, single rows and columns. */
    {"swap-37x53", QZ_ID_QZSwapRows, 37, 53, 0, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"swap-38x7", QZ_ID_QZSwapRows, 38, 7, 0, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"swap-1x53", QZ_ID_QZSwapRows, 1, 53, 0, 0, 0, QZ_APART, QZ_FILL_BYTES},
    {"swap-53x1", QZ_ID_QZSwapRows, 53, 1, 0, 0, 0, {1}, QZ_FILL_BYTES},
    {"swap-0-rows-null", QZ_ID_QZSwapRows, 0, 53, 0, 0, 0, {QZ_NULL}, QZ_FILL_BYTES},
    {"swap-negative-rows-refused", QZ_ID_QZSwapRows, -1, 5, 0, 0, 0, QZ_APART, QZ_FILL_BYTES},

    /* QZDrawPic3D: gentle and wild reliefs, several exaggerations (huge ones
       saturate y, non-finite ones draw nothing), sea levels at the ends of
       the signed range, and the sizes that draw nothing. */
    {"draw-37x53", QZ_ID_QZDrawPic3D, 37, 53, 1000, 3, QZ_HALF, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-37x53-wild", QZ_ID_QZDrawPic3D, 37, 53, 1000, 3, QZ_HALF, QZ_APART, QZ_FILL_BYTES},
    {"draw-exaggeration-3", QZ_ID_QZDrawPic3D, 37, 53, 1000, 100, QZ_THREE, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-exaggeration-minus-1.25", QZ_ID_QZDrawPic3D, 53, 37, 3000, 5, QZ_MINUS_1_25, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-exaggeration-0", QZ_ID_QZDrawPic3D, 37, 53, 1000, 3, 0, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-exaggeration-0.001", QZ_ID_QZDrawPic3D, 37, 53, 1000, 3, QZ_TINY, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-exaggeration-1e30", QZ_ID_QZDrawPic3D, 37, 53, 1000, 3, QZ_HUGE, QZ_APART, QZ_FILL_BYTES},
    {"draw-exaggeration-infinite", QZ_ID_QZDrawPic3D, 37, 53, 1000, 3, QZ_INFINITY, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-exaggeration-nan", QZ_ID_QZDrawPic3D, 37, 53, 1000, 3, QZ_NAN, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-sea-minus-1", QZ_ID_QZDrawPic3D, 37, 53, 1000, 0xFFFFFFFFu, QZ_HALF, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-sea-int32-min", QZ_ID_QZDrawPic3D, 37, 53, 1000, 0x80000000u, QZ_HALF, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-sea-int32-max", QZ_ID_QZDrawPic3D, 37, 53, 1000, 0x7FFFFFFFu, QZ_HALF, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-range-40000", QZ_ID_QZDrawPic3D, 37, 53, 40000, 120, QZ_HALF, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-range-255", QZ_ID_QZDrawPic3D, 37, 53, 255, 3, QZ_HALF, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-0-rows", QZ_ID_QZDrawPic3D, 0, 53, 1000, 3, QZ_HALF, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-0-cols", QZ_ID_QZDrawPic3D, 37, 0, 1000, 3, QZ_HALF, QZ_APART, QZ_FILL_IN_RANGE},
    {"draw-null-grid-refused", QZ_ID_QZDrawPic3D, 37, 53, 1000, 3, QZ_HALF, {QZ_NULL}, QZ_FILL_IN_RANGE},
};

#define QZ_HOST_CASE_COUNT (sizeof qzHostCases / sizeof qzHostCases[0])

#endif /* QZ_HOST_CASES_H */
