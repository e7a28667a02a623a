/*
 * Draws four random bytes straight into the seed, so any 32-bit value, zero included, can come
 * out.
 */
#include <windows.h>
// bcrypt.h needs windows.h first.
#include <bcrypt.h>

#include <string>

#include "platform/fresh_seed.hpp"
#include "tool_error.hpp"

namespace qz::tool {

std::uint32_t freshSeed() {
  std::uint32_t seed = 0;
  // The algorithm handle must be null when this flag is given.
  const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&seed), sizeof seed,
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status != 0) {
    throw ToolError("generate", "cannot draw a seed: BCryptGenRandom gave status " +
                                    std::to_string(static_cast<unsigned long>(status)));
  }
  return seed;
}

}  // namespace qz::tool
