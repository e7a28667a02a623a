// One block of host memory holding all buffers of a call at offsets taken
// from the fuzz input, so that they may be apart, overlap in part, or start
// at the same byte. The block is allocated at exactly its size, so the
// sanitizers see any access past it. A buffer may also be null.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "fuzz_input.hpp"

namespace qz::fuzz {

// Where one buffer of a call lies in the arena.
struct Placement {
  std::size_t offset = 0;
  std::size_t bytes = 0;
  bool null = false;
};

class HostArena {
 public:
  explicit HostArena(std::size_t bytes) : bytes_(new std::uint8_t[bytes]), size_(bytes) {}
  HostArena(const HostArena& other) : HostArena(other.size_) {
    std::copy_n(other.bytes_.get(), size_, bytes_.get());
  }
  HostArena& operator=(const HostArena&) = delete;

  std::span<std::uint8_t> bytes() { return {bytes_.get(), size_}; }
  bool operator==(const HostArena& other) const {
    return size_ == other.size_ && std::equal(bytes_.get(), bytes_.get() + size_, other.bytes_.get());
  }

  // The buffer's address in this arena; new[] aligns the block for any
  // element type, and a height grid's offset is even.
  template <class T>
  T* at(const Placement& p) {
    return p.null ? nullptr : reinterpret_cast<T*>(bytes_.get() + p.offset);
  }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_;
};

struct BufferSpec {
  std::size_t bytes;
  std::size_t alignment;  // 1 for byte maps, 2 for a height grid
};

struct ArenaLayout {
  std::size_t arenaBytes = 0;
  std::vector<Placement> buffers;  // in argument order
};

// Places the buffers: one after the other with gaps, all at offset 0, or
// at random offsets in a block little larger than the largest buffer (so
// they mostly overlap), now and then at exactly the offset of an earlier
// one. Now and then one buffer is null.
inline ArenaLayout takeLayout(FuzzInput& in, std::span<const BufferSpec> specs) {
  ArenaLayout layout;
  std::size_t largest = 0, total = 0;
  for (const BufferSpec& s : specs) largest = std::max(largest, s.bytes), total += s.bytes + 2;
  const std::uint32_t mode = in.pick(8);
  auto aligned = [](std::size_t offset, std::size_t alignment) { return offset / alignment * alignment; };
  if (mode == 0) {
    std::size_t next = 0;
    for (const BufferSpec& s : specs) {
      next = (next + s.alignment - 1) / s.alignment * s.alignment;
      layout.buffers.push_back({next, s.bytes, false});
      next += s.bytes + in.pick(4);
    }
    layout.arenaBytes = next;
  } else if (mode == 1) {
    for (const BufferSpec& s : specs) layout.buffers.push_back({0, s.bytes, false});
    layout.arenaBytes = largest;
  } else {
    layout.arenaBytes = largest + in.below(std::uint32_t(total - largest + 1));
    for (const BufferSpec& s : specs) {
      const std::size_t room = layout.arenaBytes - s.bytes;
      std::size_t offset = aligned(in.below(std::uint32_t(room + 1)), s.alignment);
      if (!layout.buffers.empty() && in.pick(4) == 0) {
        const Placement& earlier = layout.buffers[in.pick(std::uint32_t(layout.buffers.size()))];
        if (earlier.offset <= room && earlier.offset % s.alignment == 0) offset = earlier.offset;
      }
      layout.buffers.push_back({offset, s.bytes, false});
    }
  }
  if (in.pick(16) == 0) layout.buffers[in.pick(std::uint32_t(specs.size()))].null = true;
  return layout;
}

// The arena of a layout, filled from the input.
inline HostArena takeArena(FuzzInput& in, const ArenaLayout& layout) {
  HostArena arena(layout.arenaBytes);
  in.fill(arena.bytes());
  return arena;
}

}  // namespace qz::fuzz
