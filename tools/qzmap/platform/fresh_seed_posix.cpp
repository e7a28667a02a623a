#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/fresh_seed.hpp"
#include "tool_error.hpp"

namespace qz::tool {

std::uint32_t freshSeed() {
  std::uint32_t seed = 0;
  for (;;) {
    // Four bytes come whole once the pool is ready, which getrandom waits for.
    const ssize_t n = ::getrandom(&seed, sizeof seed, 0);
    if (n == ssize_t(sizeof seed)) return seed;
    if (n < 0 && errno != EINTR) {
      throw ToolError("generate", std::string("cannot draw a seed: ") + std::strerror(errno));
    }
  }
}

}  // namespace qz::tool
