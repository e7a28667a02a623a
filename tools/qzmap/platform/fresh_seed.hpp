// A seed for a generation that differs from run to run, drawn from the
// system's random source: getrandom(2) natively, BCryptGenRandom (the
// system's preferred generator) on Windows. Unlike the library's clock,
// whose second is shared by every run started in it and comes back after
// every boot, it makes a new map each time.
#pragma once

#include <cstdint>

namespace qz::tool {

// Throws a ToolError with the system's reason when the source fails.
std::uint32_t freshSeed();

}  // namespace qz::tool
