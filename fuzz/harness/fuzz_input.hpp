// The fuzz input read as a stream of choices. Reading past the end yields
// zeros, so every input, however short, describes one complete call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace qz::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <class T>
  T take() {
    T value{};
    const std::size_t n = size_ < sizeof(T) ? size_ : sizeof(T);
    if (n) std::memcpy(&value, data_, n);
    skip(n);
    return value;
  }

  // A value in 0 .. bound-1 (0 when bound is 0).
  std::uint32_t below(std::uint32_t bound) {
    return bound == 0 ? 0 : take<std::uint32_t>() % bound;
  }

  // One choice out of n, from a single byte.
  std::uint32_t pick(std::uint32_t n) { return take<std::uint8_t>() % n; }

  bool flag() { return (take<std::uint8_t>() & 1) != 0; }

  // Fills out from the input, then with a repeating pattern once it runs dry,
  // so buffers larger than the input still hold more than zeros.
  void fill(std::span<std::uint8_t> out) {
    const std::size_t n = size_ < out.size() ? size_ : out.size();
    if (n) std::memcpy(out.data(), data_, n);
    skip(n);
    for (std::size_t i = n; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 37));
  }

  // The bytes not read yet.
  std::span<const std::uint8_t> rest() const { return {data_, size_}; }
  std::span<const std::uint8_t> takeBytes(std::size_t count) {
    const std::size_t n = size_ < count ? size_ : count;
    const std::span<const std::uint8_t> out{data_, n};
    skip(n);
    return out;
  }

 private:
  void skip(std::size_t n) { data_ += n, size_ -= n; }

  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace qz::fuzz
