// The one shape every export follows: compute directly in the host's buffers
// where they do not overlap, through working copies where they do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <tuple>
#include <type_traits>

#include "working_memory.hpp"

namespace qz {

template <class T>
struct HostInput {
  const T* host;
  std::size_t count;
};

template <class T>
struct HostOutput {
  T* host;
  std::size_t count;
};

template <class T>
HostInput<T> input(const T* host, std::size_t count) {
  return {host, count};
}

template <class T>
HostOutput<T> output(T* host, std::size_t count) {
  return {host, count};
}

// For exports that read no host buffer.
inline HostInput<std::byte> noInput() { return {nullptr, 0}; }

// A zero-filled array private to one call, from working memory; released
// when the call returns.
template <class T>
class WorkingCopy {
 public:
  explicit WorkingCopy(std::size_t count)
      : data_(count && count <= SIZE_MAX / sizeof(T)
                  ? static_cast<T*>(obtainWorkingMemory(count * sizeof(T)))
                  : nullptr),
        count_(count) {}
  ~WorkingCopy() { releaseWorkingMemory(data_, count_ * sizeof(T)); }
  WorkingCopy(const WorkingCopy&) = delete;
  WorkingCopy& operator=(const WorkingCopy&) = delete;

  bool allocated() const { return count_ == 0 || data_ != nullptr; }
  std::span<T> span() { return {data_, count_}; }
  std::span<const T> constSpan() const { return {data_, count_}; }

  void copyFrom(const HostInput<T>& in) {
    if (count_) std::memcpy(data_, in.host, count_ * sizeof(T));
  }
  void copyTo(const HostOutput<T>& out) const {
    if (count_) std::memcpy(out.host, data_, count_ * sizeof(T));
  }

 private:
  T* data_;
  std::size_t count_;
};

template <class Buffer>
bool addressable(const Buffer& b) {
  return b.count == 0 || b.host != nullptr;
}

// The bytes a host buffer spans, as addresses.
struct ByteRange {
  std::uintptr_t begin, end;  // end == begin: an empty buffer, which meets nothing

  bool overlaps(const ByteRange& other) const {
    return begin < other.end && other.begin < end;
  }
  bool operator==(const ByteRange&) const = default;
};

template <class Buffer>
ByteRange byteRange(const Buffer& b) {
  const auto begin = reinterpret_cast<std::uintptr_t>(b.host);
  const std::size_t bytes = b.count * sizeof(*b.host);
  // A size that runs past the address space still overlaps all above it.
  return {begin, bytes > UINTPTR_MAX - begin ? UINTPTR_MAX : begin + bytes};
}

// Which of a call's buffers need a working copy. An output that overlaps
// another output goes through a copy, so that the copies out in argument
// order decide what those bytes end up holding. The input goes through a
// copy when an output written directly overlaps it, unless that output is
// exactly the input (same address, same element type and count): then the
// compute works in place.
template <std::size_t kOutputs>
struct CopyPlan {
  bool input = false;
  std::array<bool, kOutputs> outputs{};
};

template <class In, class... Out>
CopyPlan<sizeof...(Out)> planCopies(const HostInput<In>& in, const HostOutput<Out>&... outs) {
  constexpr std::size_t kOutputs = sizeof...(Out);
  CopyPlan<kOutputs> plan;
  const ByteRange input = byteRange(in);
  const std::array<ByteRange, kOutputs> outputs{byteRange(outs)...};
  const std::array<bool, kOutputs> sameAsInput{
      (std::is_same_v<std::remove_const_t<In>, Out> && input == byteRange(outs))...};
  for (std::size_t i = 0; i < kOutputs; ++i)
    for (std::size_t j = 0; j < kOutputs; ++j)
      if (i != j && outputs[i].overlaps(outputs[j])) plan.outputs[i] = true;
  for (std::size_t i = 0; i < kOutputs; ++i)
    if (!plan.outputs[i] && outputs[i].overlaps(input) && !sameAsInput[i]) plan.input = true;
  return plan;
}

// A host buffer as the compute sees it: the host's own memory, or a working
// copy of it.
template <class T>
struct PlannedBuffer {
  T* host;
  std::size_t count;
  bool viaCopy;
};

template <class T>
class CallBuffer {
 public:
  explicit CallBuffer(PlannedBuffer<T> b)
      : host_(b.host), count_(b.count), copy_(b.viaCopy ? b.count : 0) {}

  bool ready() const { return copy_.allocated(); }
  bool viaCopy() const { return copy_.constSpan().data() != nullptr; }
  std::span<T> span() { return viaCopy() ? copy_.span() : std::span<T>(host_, count_); }
  WorkingCopy<std::remove_const_t<T>>& copy() { return copy_; }

 private:
  T* host_;
  std::size_t count_;
  WorkingCopy<std::remove_const_t<T>> copy_;
};

// The call shape of every export. Runs compute(input span, output spans...)
// directly on the host's buffers where they do not overlap, so a call over
// separate buffers obtains no memory at all; buffers that overlap go
// through zero-filled working copies (see CopyPlan), the input copied in
// whole before compute, the outputs copied out whole in argument order
// after it. The results are those of copying every input in whole, then
// computing on copies, then copying every output out whole in argument
// order, for any placement of the buffers, provided compute
//   - writes every element of every output span (a working copy starts
//     zero-filled, a host buffer with whatever the host left in it), and
//   - gives the same results when the input span is one of the output
//     spans, element for element, as when it is a copy of it.
// A null buffer with elements to move, or working memory that cannot be
// obtained, ends the call before any host buffer is touched: the result is
// false then, true when compute ran.
template <class In, class... Out, class Compute>
bool runOnHostBuffers(Compute&& compute, HostInput<In> in, HostOutput<Out>... outs) {
  if (!addressable(in) || !(addressable(outs) && ...)) return false;
  const CopyPlan<sizeof...(Out)> plan = planCopies(in, outs...);
  CallBuffer<const In> input(PlannedBuffer<const In>{in.host, in.count, plan.input});
  std::size_t index = 0;  // braced arguments are evaluated in order
  std::tuple<CallBuffer<Out>...> outputs{
      PlannedBuffer<Out>{outs.host, outs.count, plan.outputs[index++]}...};
  const bool ready = std::apply(
      [&](auto&... buffers) { return input.ready() && (buffers.ready() && ...); }, outputs);
  if (!ready) return false;

  if (input.viaCopy()) input.copy().copyFrom(in);
  std::apply([&](auto&... buffers) { compute(std::span<const In>(input.span()), buffers.span()...); },
             outputs);
  std::apply(
      [&](auto&... buffers) {
        ((buffers.viaCopy() ? buffers.copy().copyTo(outs) : void()), ...);
      },
      outputs);
  return true;
}

}  // namespace qz
