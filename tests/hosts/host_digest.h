/*
 * FNV-1a, 32 bits: the digest of every buffer a host reports. Shared by the
 * Win32 hosts and the native checker, so both digest the same way.
 */
#ifndef QZ_HOST_DIGEST_H
#define QZ_HOST_DIGEST_H

#include <stddef.h>
#include <stdint.h>

#define QZ_FNV_OFFSET_BASIS 0x811C9DC5u

static inline uint32_t qzDigestMore(uint32_t digest, const uint8_t *bytes, size_t count) {
  size_t i;
  for (i = 0; i < count; ++i) {
    digest ^= bytes[i];
    digest *= 0x01000193u;
  }
  return digest;
}

static inline uint32_t qzDigest(const uint8_t *bytes, size_t count) {
  return qzDigestMore(QZ_FNV_OFFSET_BASIS, bytes, count);
}

#endif /* QZ_HOST_DIGEST_H */
