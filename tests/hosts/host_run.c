/*
 * The host's work, the same for every binding: each case of host_cases.h
 * made through the DLL, and one report line per buffer, per OpenGL call
 * stream and per clock reading (host_report.h). The native checker decides
 * whether the lines are right; the host only reports.
 */
#include <stddef.h>
#include <stdint.h>

#include "host_cases.h"
#include "host_digest.h"
#include "host_exports.h"
#include "host_kernel32.h"
#include "host_report.h"

/* Static, not on the stack: a freestanding host has no __chkstk. */
static _Alignas(16) uint8_t arena[QZ_ARENA_CAPACITY];

/* The stand-in opengl32.dll's record of the calls it received. */
typedef const void *(__stdcall *QzStandInCallsFn)(uint32_t *count);
typedef void(__stdcall *QzStandInClearFn)(void);
#define QZ_RECORDED_CALL_BYTES 16u /* op and three words, as RecordedCall */

typedef struct QzStandIn {
  QzStandInCallsFn calls;
  QzStandInClearFn clear;
} QzStandIn;

static void writeText(uint32_t handle, const char *text, uint32_t length) {
  uint32_t written = 0;
  WriteFile(GetStdHandle(handle), text, length, &written, NULL);
}

void qzHostError(const char *first, const char *second) {
  QzLine line = {{0}, 0};
  qzAppendText(&line, "host: ");
  qzAppendText(&line, first);
  qzAppendText(&line, second);
  qzAppendText(&line, "\n");
  writeText(QZ_STD_ERROR_HANDLE, line.text, line.length);
}

static void report(QzLine *line) {
  qzAppendText(line, "\n");
  writeText(QZ_STD_OUTPUT_HANDLE, line->text, line->length);
}

static void *bufferAt(const QzHostCase *c, uint32_t i) {
  return c->offsets[i] == QZ_NULL ? NULL : arena + c->offsets[i];
}

static float floatOfBits(uint32_t bits) {
  union {
    uint32_t bits;
    float value;
  } word;
  word.bits = bits;
  return word.value;
}

static void callExport(const QzExports *dll, const QzHostCase *c) {
  void *const first = bufferAt(c, 0), *const second = bufferAt(c, 1), *const third = bufferAt(c, 2);
  switch (c->exportId) {
    case QZ_ID_QZDrawPic3D:
      dll->QZDrawPic3D(first, c->rows, c->cols, c->heightRange, (int32_t)c->seaLevel,
                       floatOfBits(c->exaggerationBits));
      break;
    case QZ_ID_QZGenRandom:
      dll->QZGenRandom(first, second, third, c->rows, c->cols, c->heightRange, c->seaLevel);
      break;
    case QZ_ID_QZInvertHeightMap:
      dll->QZInvertHeightMap(first, second, third, c->rows, c->cols, c->heightRange, c->seaLevel);
      break;
    case QZ_ID_QZMoveSeaLevel: dll->QZMoveSeaLevel(first, second, c->rows, c->cols, c->seaLevel); break;
    case QZ_ID_QZProcessAfterLoad:
      dll->QZProcessAfterLoad(first, second, c->rows, c->cols, c->heightRange);
      break;
    case QZ_ID_QZProcessAfterLoadBMP:
      dll->QZProcessAfterLoadBMP(first, second, third, c->rows, c->cols, c->heightRange,
                                 c->seaLevel);
      break;
    case QZ_ID_QZSwapRows: dll->QZSwapRows(first, c->rows, c->cols); break;
    default: break;
  }
}

static void fillArena(const QzHostCase *c) {
  qzFillArena(arena, qzArenaBytes(c), c->fill, c->heightRange, c->name);
}

/* count / frequency by shift and subtract: 64-bit division needs a helper
   (__aulldiv) that only a C runtime has. It decides retries only: the
   checker applies the library's own rule to the readings. */
static uint64_t wholeSeconds(uint64_t count, uint64_t frequency) {
  uint64_t quotient = 0, rest = 0;
  int bit;
  for (bit = 63; bit >= 0; --bit) {
    rest = (rest << 1) | ((count >> bit) & 1u);
    if (rest >= frequency) {
      rest -= frequency;
      quotient |= (uint64_t)1 << bit;
    }
  }
  return quotient;
}

/* The generator seeds from the clock's second: the call is made again when
   a second begins during it, so that the readings name its seed. */
static void generate(const QzExports *dll, const QzHostCase *c) {
  int64_t before = 0, after = 0, frequency = 0;
  int attempt;
  QzLine line;
  for (attempt = 0; attempt < 5; ++attempt) {
    fillArena(c);
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&before);
    callExport(dll, c);
    QueryPerformanceCounter(&after);
    if (frequency > 0 && wholeSeconds((uint64_t)before, (uint64_t)frequency) ==
                             wholeSeconds((uint64_t)after, (uint64_t)frequency))
      break;
  }
  qzClockLine(&line, c->name, (uint64_t)before, (uint64_t)after, (uint64_t)frequency);
  report(&line);
}

static void draw(const QzExports *dll, const QzHostCase *c, const QzStandIn *standIn) {
  uint32_t count = 0;
  const uint8_t *calls;
  QzLine line;
  fillArena(c);
  standIn->clear();
  callExport(dll, c);
  calls = (const uint8_t *)standIn->calls(&count);
  qzDigestLine(&line, c->name, "calls", count * QZ_RECORDED_CALL_BYTES,
               qzDigest(calls, count * QZ_RECORDED_CALL_BYTES));
  report(&line);
}

static void reportBuffers(const QzHostCase *c) {
  const QzExportBuffers buffers = qzBuffersOf(c->exportId);
  QzLine line;
  uint32_t i;
  for (i = 0; i < buffers.count; ++i) {
    const uint32_t bytes = qzCaseBufferBytes(c, i);
    const uint8_t *const start = (const uint8_t *)bufferAt(c, i);
    qzDigestLine(&line, c->name, buffers.buffers[i].name, bytes,
                 bytes == 0 ? QZ_FNV_OFFSET_BASIS : qzDigest(start, bytes));
    report(&line);
  }
  qzDigestLine(&line, c->name, "arena", qzArenaBytes(c), qzDigest(arena, qzArenaBytes(c)));
  report(&line);
}

/* The stand-in is loaded with the DLL when Wine is told to prefer it
   (opengl32=n,b); its extra exports prove it is the one loaded. */
static int findStandIn(QzStandIn *standIn) {
  void *const opengl = GetModuleHandleA("opengl32.dll");
  if (opengl == NULL) return 0;
  standIn->calls = (QzStandInCallsFn)GetProcAddress(opengl, "qzStandInCalls");
  standIn->clear = (QzStandInClearFn)GetProcAddress(opengl, "qzStandInClear");
  return standIn->calls != NULL && standIn->clear != NULL;
}

int qzHostMain(void) {
  const QzExports *const dll = qzHostExports();
  QzStandIn standIn;
  int haveStandIn, status = 0;
  uint32_t i;
  if (dll == NULL) return 1;
  haveStandIn = findStandIn(&standIn);
  if (!haveStandIn) {
    qzHostError("the stand-in opengl32.dll is not loaded: no preview is checked", "");
    status = 1;
  }
  for (i = 0; i < QZ_HOST_CASE_COUNT; ++i) {
    const QzHostCase *const c = &qzHostCases[i];
    if (qzArenaBytes(c) > QZ_ARENA_CAPACITY) {
      qzHostError("arena too small for ", c->name);
      status = 1;
      continue;
    }
    if (c->exportId == QZ_ID_QZGenRandom) {
      generate(dll, c);
    } else if (c->exportId == QZ_ID_QZDrawPic3D) {
      if (!haveStandIn) continue;
      draw(dll, c, &standIn);
    } else {
      fillArena(c);
      callExport(dll, c);
    }
    reportBuffers(c);
  }
  return status;
}
