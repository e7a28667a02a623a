// Records every call it receives, bit for bit, for each thread apart, as
// each thread draws into its own rendering context: previews drawn on
// several threads at once can each be read back whole. A DLL that imported
// any other OpenGL function would fail to load against it.
#include <cstdint>
#include <vector>

#include "recorded_call.hpp"

namespace {

using qz::testing::RecordedCall;

std::vector<RecordedCall>& recording() {
  thread_local std::vector<RecordedCall> calls;
  return calls;
}

}  // namespace

extern "C" {

void __stdcall glBegin(std::uint32_t mode) { recording().push_back(qz::testing::beginCall(mode)); }

void __stdcall glColor3f(float red, float green, float blue) {
  recording().push_back(qz::testing::colourCall(red, green, blue));
}

void __stdcall glVertex3i(std::int32_t x, std::int32_t y, std::int32_t z) {
  recording().push_back(qz::testing::vertexCall(x, y, z));
}

void __stdcall glEnd() { recording().push_back(qz::testing::endCall()); }

// The calling thread's calls since its last clear.
const RecordedCall* __stdcall qzStandInCalls(std::uint32_t* count) {
  *count = static_cast<std::uint32_t>(recording().size());
  return recording().data();
}

void __stdcall qzStandInClear() { recording().clear(); }

}  // extern "C"
