// The call shape as it reads: every buffer through a zero-filled working
// copy, whatever its placement. Tests hold runOnHostBuffers, which copies
// only what overlaps, to the results of this.
#pragma once

#include <tuple>

#include "call_shape.hpp"

namespace qz {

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
