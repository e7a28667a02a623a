// Runs the fuzz target without libFuzzer: over the files named on the
// command line, or over a fixed number of pseudo-random inputs
// (--random N), so the target also serves as a quick test in any build.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--random") == 0) {
    std::mt19937 random(20261222);
    const long count = std::strtol(argv[2], nullptr, 10);
    std::vector<std::uint8_t> input;
    for (long i = 0; i < count; ++i) {
      input.resize(random() % 4096);
      for (std::uint8_t& byte : input) byte = static_cast<std::uint8_t>(random());
      LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%ld random inputs passed\n", count);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(file)), {});
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  return 0;
}
