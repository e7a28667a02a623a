/*
 * Gives the memory tests two tools built straight on VirtualAlloc: buffers surrounded by a
 * position-dependent pattern, and a holder of reserved address space. A buffer writes its pattern
 * once, on construction, and the later check recomputes it from the same offsets, so no copy is
 * kept. Both release their memory on destruction.
 */
#include "address_space.hpp"

namespace qz::win32 {
namespace {

std::uint8_t sentinelByte(std::size_t i) { return static_cast<std::uint8_t>(0xC3 ^ (i * 131)); }

}  // namespace

SentinelBuffer::SentinelBuffer(std::size_t bytes) : bytes_(bytes) {
  // Rounds up to whole pages and adds two. For 5000 bytes that is 4 pages, 16384 bytes: data at
  // 4096 to 9095, pattern from 9096 on.
  const std::size_t pages = (bytes + kPage - 1) / kPage + 2;
  if (pages > SIZE_MAX / kPage) return;
  mapped_ = pages * kPage;
  base_ = static_cast<std::uint8_t*>(
      VirtualAlloc(nullptr, mapped_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
  if (!base_) return;
  for (std::size_t i = 0; i < kPage; ++i) base_[i] = sentinelByte(i);
  for (std::size_t i = kPage + bytes; i < mapped_; ++i) base_[i] = sentinelByte(i);
}

SentinelBuffer::~SentinelBuffer() {
  if (base_) VirtualFree(base_, 0, MEM_RELEASE);
}

bool SentinelBuffer::sentinelsIntact() const {
  if (!base_) return false;
  for (std::size_t i = 0; i < kPage; ++i)
    if (base_[i] != sentinelByte(i)) return false;
  for (std::size_t i = kPage + bytes_; i < mapped_; ++i)
    if (base_[i] != sentinelByte(i)) return false;
  return true;
}

std::uint64_t SentinelBuffer::digest() const { return fnv1a(data(), bytes_); }

std::uint64_t fnv1a(const void* bytes, std::size_t count) {
  std::uint64_t h = 0xcbf29ce484222325u;
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  for (std::size_t i = 0; i < count; ++i) h = (h ^ p[i]) * 0x100000001b3u;
  return h;
}

AddressSpaceHog::AddressSpaceHog(std::size_t minBlock) {
  blocks_.reserve(8192);  // no heap growth while the space runs out
  // Each size is used up before it is halved, which keeps the list of blocks short.
  for (std::size_t block = std::size_t{1} << 30; block >= minBlock; block /= 2) {
    while (void* p = VirtualAlloc(nullptr, block, MEM_RESERVE, PAGE_NOACCESS)) {
      blocks_.push_back(p);
      reserved_ += block;
    }
  }
}

AddressSpaceHog::~AddressSpaceHog() {
  for (void* p : blocks_) VirtualFree(p, 0, MEM_RELEASE);
}

}  // namespace qz::win32
