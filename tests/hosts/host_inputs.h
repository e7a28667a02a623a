/*
 * The inputs of a host case: an arena of bytes filled from xorshift32,
 * seeded from the case's name, so that the Win32 hosts and the native
 * checker start every case from the same bytes without sharing a file.
 */
#ifndef QZ_HOST_INPUTS_H
#define QZ_HOST_INPUTS_H

#include <stddef.h>
#include <stdint.h>

#include "host_digest.h"

enum QzFill {
  QZ_FILL_BYTES,    /* every byte at random: heights span the whole 16 bits */
  QZ_FILL_IN_RANGE, /* every 16-bit word at random in 0 .. heightRange-1 */
  QZ_FILL_EXTREMES  /* every 16-bit word at random one of -32768, -1, 0, 32767 */
};

static inline uint32_t qzNextRandom(uint32_t *state) {
  uint32_t x = *state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return *state = x;
}

static inline uint32_t qzSeedOfName(const char *name) {
  size_t length = 0;
  while (name[length] != '\0') ++length;
  return qzDigest((const uint8_t *)name, length) | 1u; /* xorshift needs a nonzero state */
}

/* bytes is even for QZ_FILL_IN_RANGE; heightRange >= 1 there. */
static inline void qzFillArena(uint8_t *arena, size_t bytes, enum QzFill fill,
                               int32_t heightRange, const char *caseName) {
  uint32_t state = qzSeedOfName(caseName);
  size_t i;
  for (i = 0; i + 1 < bytes; i += 2) {
    uint32_t word = qzNextRandom(&state);
    if (fill == QZ_FILL_IN_RANGE) word %= (uint32_t)heightRange;
    if (fill == QZ_FILL_EXTREMES) {
      const uint32_t pick = word & 3u;
      word = pick == 0u ? 0x8000u : pick == 1u ? 0xFFFFu : pick == 2u ? 0u : 0x7FFFu;
    }
    arena[i] = (uint8_t)word;
    arena[i + 1] = (uint8_t)(word >> 8);
  }
  if (i < bytes) arena[i] = (uint8_t)qzNextRandom(&state);
}

#endif /* QZ_HOST_INPUTS_H */
