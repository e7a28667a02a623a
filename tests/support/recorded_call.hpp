// One drawing call as 32-bit words, so that streams from the core, from the
// DLL and from OpenGL stand-ins compare bit for bit.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>
#include <vector>

namespace qz::testing {

// Values start at 1, so a zeroed record matches no operation and prints through the fallback at
// the end of operator<<.
enum class GlOp : std::uint32_t { kBegin = 1, kColour, kVertex, kEnd };

inline constexpr std::uint32_t kGlQuadStrip = 8;  // GL_QUAD_STRIP

// The defaulted comparison looks at all three words whatever the op, so the builders below must
// zero the ones a call does not use. Because floats are held as bits, 0.0f and -0.0f differ, while
// two NaNs with the same bits are equal.
struct RecordedCall {
  GlOp op;
  std::uint32_t args[3];  // colour: float bits; vertex: int32 bits; begin: mode
  bool operator==(const RecordedCall&) const = default;
};

inline RecordedCall beginCall(std::uint32_t mode = kGlQuadStrip) {
  return {GlOp::kBegin, {mode, 0, 0}};
}
inline RecordedCall colourCall(float r, float g, float b) {
  return {GlOp::kColour,
          {std::bit_cast<std::uint32_t>(r), std::bit_cast<std::uint32_t>(g),
           std::bit_cast<std::uint32_t>(b)}};
}
// The casts wrap modulo 2^32 and lose nothing: -1 is kept as 0xFFFFFFFF and operator<< turns it
// back into -1.
inline RecordedCall vertexCall(std::int32_t x, std::int32_t y, std::int32_t z) {
  return {GlOp::kVertex,
          {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
           static_cast<std::uint32_t>(z)}};
}
inline RecordedCall endCall() { return {GlOp::kEnd, {0, 0, 0}}; }

// GoogleTest finds this operator when a comparison fails and prints readable calls instead of raw
// bytes.
inline std::ostream& operator<<(std::ostream& out, const RecordedCall& call) {
  switch (call.op) {
    case GlOp::kBegin: return out << "glBegin(" << call.args[0] << ")";
    case GlOp::kColour:
      return out << "glColor3f(" << std::bit_cast<float>(call.args[0]) << ", "
                 << std::bit_cast<float>(call.args[1]) << ", "
                 << std::bit_cast<float>(call.args[2]) << ")";
    case GlOp::kVertex:
      return out << "glVertex3i(" << static_cast<std::int32_t>(call.args[0]) << ", "
                 << static_cast<std::int32_t>(call.args[1]) << ", "
                 << static_cast<std::int32_t>(call.args[2]) << ")";
    case GlOp::kEnd: return out << "glEnd()";
  }
  return out << "op " << static_cast<std::uint32_t>(call.op);
}

// A sink over either interface of the four calls (the core's ReliefSink or
// the public relief::Sink) that keeps every call, in order.
template <class SinkInterface>
class CallRecorder final : public SinkInterface {
 public:
  void beginStrip() override { calls.push_back(beginCall()); }
  void colour(float r, float g, float b) override { calls.push_back(colourCall(r, g, b)); }
  void vertex(std::int32_t x, std::int32_t y, std::int32_t z) override {
    calls.push_back(vertexCall(x, y, z));
  }
  void endStrip() override { calls.push_back(endCall()); }

  std::vector<RecordedCall> calls;
};

}  // namespace qz::testing
