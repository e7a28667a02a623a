/*
 * The lines of a host's report, written by the Win32 hosts and again by the
 * native checker, so that a result compares as one string:
 *   <case> <buffer> <bytes> <digest>         a buffer after the call
 *   <case> calls <bytes> <digest>            the OpenGL calls, 16 bytes each
 *   <case> clock <before> <after> <freq>     performance counter readings
 * Numbers are decimal, digests 8 hex digits, readings 16 hex digits: no
 * 64-bit division, which a freestanding host has no helper for.
 */
#ifndef QZ_HOST_REPORT_H
#define QZ_HOST_REPORT_H

#include <stdint.h>

#define QZ_LINE_CAPACITY 160

typedef struct QzLine {
  char text[QZ_LINE_CAPACITY];
  uint32_t length;
} QzLine;

static inline void qzAppendText(QzLine *line, const char *text) {
  while (*text != '\0' && line->length + 1 < QZ_LINE_CAPACITY) line->text[line->length++] = *text++;
  line->text[line->length] = '\0';
}

static inline void qzAppendDecimal(QzLine *line, uint32_t value) {
  char digits[11];
  int n = 0;
  do {
    digits[n++] = (char)('0' + value % 10u);
    value /= 10u;
  } while (value != 0);
  while (n > 0) {
    const char digit[2] = {digits[--n], '\0'};
    qzAppendText(line, digit);
  }
}

static inline void qzAppendHex(QzLine *line, uint32_t value, int digitCount) {
  while (digitCount-- > 0) {
    const char digit[2] = {"0123456789abcdef"[(value >> (4 * digitCount)) & 15u], '\0'};
    qzAppendText(line, digit);
  }
}

static inline void qzStartLine(QzLine *line, const char *caseName, const char *field) {
  line->length = 0;
  qzAppendText(line, caseName);
  qzAppendText(line, " ");
  qzAppendText(line, field);
}

static inline void qzDigestLine(QzLine *line, const char *caseName, const char *buffer,
                                uint32_t bytes, uint32_t digest) {
  qzStartLine(line, caseName, buffer);
  qzAppendText(line, " ");
  qzAppendDecimal(line, bytes);
  qzAppendText(line, " ");
  qzAppendHex(line, digest, 8);
}

static inline void qzAppendReading(QzLine *line, uint64_t reading) {
  qzAppendText(line, " ");
  qzAppendHex(line, (uint32_t)(reading >> 32), 8);
  qzAppendHex(line, (uint32_t)reading, 8);
}

static inline void qzClockLine(QzLine *line, const char *caseName, uint64_t before,
                               uint64_t after, uint64_t frequency) {
  qzStartLine(line, caseName, "clock");
  qzAppendReading(line, before);
  qzAppendReading(line, after);
  qzAppendReading(line, frequency);
}

#endif /* QZ_HOST_REPORT_H */
