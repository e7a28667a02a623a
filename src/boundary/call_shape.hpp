// The one shape every export follows: working copies in, compute, copies out.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <span>
#include <tuple>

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

// A zero-filled array private to one call; released when the call returns.
template <class T>
class WorkingCopy {
 public:
  explicit WorkingCopy(std::size_t count)
      : data_(count ? static_cast<T*>(std::calloc(count, sizeof(T))) : nullptr),
        count_(count) {}
  ~WorkingCopy() { std::free(data_); }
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

// Obtains zero-filled working copies, copies the input in whole, runs
// compute(input span, output spans...) on the copies only, then copies every
// output out whole in argument order, so a later output wins where host
// buffers overlap and an output may alias the input. A null buffer with
// elements to move, or memory that cannot be obtained, ends the call before
// any host buffer is touched.
template <class In, class... Out, class Compute>
void runOnCopies(Compute&& compute, HostInput<In> in, HostOutput<Out>... outs) {
  if (!addressable(in) || !(addressable(outs) && ...)) return;
  WorkingCopy<In> inCopy(in.count);
  std::tuple<WorkingCopy<Out>...> outCopies(outs.count...);
  const bool allocated = std::apply(
      [&](auto&... copies) { return inCopy.allocated() && (copies.allocated() && ...); },
      outCopies);
  if (!allocated) return;

  inCopy.copyFrom(in);
  std::apply([&](auto&... copies) { compute(inCopy.constSpan(), copies.span()...); },
             outCopies);
  std::apply([&](auto&... copies) { (copies.copyTo(outs), ...); }, outCopies);
}

}  // namespace qz
