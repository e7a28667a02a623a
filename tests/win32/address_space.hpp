// Host memory for the memory tests: buffers with sentinel pages on both
// sides, and a hog that reserves the address space left, so that the DLL
// cannot obtain working memory of any size worth mentioning.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qz::win32 {

// A 64-bit FNV-1a digest of count bytes.
std::uint64_t fnv1a(const void* bytes, std::size_t count);

// `bytes` of committed memory between a sentinel page before and sentinel
// bytes after (to the end of the next page), all holding a known pattern.
class SentinelBuffer {
 public:
  explicit SentinelBuffer(std::size_t bytes);
  ~SentinelBuffer();
  SentinelBuffer(const SentinelBuffer&) = delete;
  SentinelBuffer& operator=(const SentinelBuffer&) = delete;

  bool allocated() const { return base_ != nullptr; }
  std::uint8_t* data() const { return base_ ? base_ + kPage : nullptr; }
  std::size_t size() const { return bytes_; }
  bool sentinelsIntact() const;
  std::uint64_t digest() const;  // of the buffer's bytes

  static constexpr std::size_t kPage = 4096;

 private:
  std::uint8_t* base_ = nullptr;
  std::size_t bytes_, mapped_ = 0;
};

// Reserves (without committing) every free block of at least minBlock bytes
// while it lives: allocations above that size fail until it is gone.
class AddressSpaceHog {
 public:
  explicit AddressSpaceHog(std::size_t minBlock = std::size_t{1} << 20);
  ~AddressSpaceHog();
  AddressSpaceHog(const AddressSpaceHog&) = delete;
  AddressSpaceHog& operator=(const AddressSpaceHog&) = delete;

  std::size_t reservedBytes() const { return reserved_; }

 private:
  std::vector<void*> blocks_;
  std::size_t reserved_ = 0;
};

}  // namespace qz::win32
