// One block of host memory in which a call's buffers are placed at chosen
// offsets, so they may overlap; and the bytes that block should hold after
// the call, built by writing each expected result at its offset in order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "random_map.hpp"

namespace qz::test {

class ByteArena {
 public:
  // Random bytes; 16-bit words underneath, so even offsets suit a height grid.
  ByteArena(std::size_t bytes, RandomMaps& random) : words_((bytes + 1) / 2 + 1), size_(bytes) {
    for (auto& w : words_) w = static_cast<std::uint16_t>(random.between(0, 0xFFFF));
  }

  std::uint8_t* bytes(std::size_t offset) { return reinterpret_cast<std::uint8_t*>(words_.data()) + offset; }
  std::int16_t* heights(std::size_t evenOffset) { return reinterpret_cast<std::int16_t*>(bytes(evenOffset)); }

  template <class T>
  std::vector<T> read(std::size_t offset, std::size_t count) const {
    std::vector<T> out(count);
    if (count) std::memcpy(out.data(), byteView().data() + offset, count * sizeof(T));
    return out;
  }

  template <class T>
  void write(std::size_t offset, const std::vector<T>& values) {
    if (!values.empty()) std::memcpy(bytes(offset), values.data(), values.size() * sizeof(T));
  }

  std::size_t size() const { return size_; }
  std::span<const std::uint8_t> byteView() const {
    return {reinterpret_cast<const std::uint8_t*>(words_.data()), size_};
  }
  bool operator==(const ByteArena& other) const {
    return std::ranges::equal(byteView(), other.byteView());
  }

 private:
  std::vector<std::uint16_t> words_;
  std::size_t size_;
};

}  // namespace qz::test
