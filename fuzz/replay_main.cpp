// Runs a fuzz target without libFuzzer: over the files named on the command
// line, or every file of a folder named there, and over a number of
// pseudo-random inputs (--random N), so each target also serves as a quick
// test in any build, with or without the sanitizers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void replayFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<std::uint8_t> input((std::istreambuf_iterator<char>(file)), {});
  LLVMFuzzerTestOneInput(input.data(), input.size());
}

// Returns the number of inputs run.
int replay(const std::filesystem::path& path) {
  if (!std::filesystem::is_directory(path)) return replayFile(path), 1;
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
    if (entry.is_regular_file()) replayFile(entry.path()), ++count;
  }
  return count;
}

void replayRandom(std::int32_t count) {
  std::mt19937 random(20261222);
  std::vector<std::uint8_t> input;
  for (std::int32_t i = 0; i < count; ++i) {
    input.resize(random() % 4096);
    for (std::uint8_t& byte : input) byte = static_cast<std::uint8_t>(random());
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::int32_t files = 0, randomInputs = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--random") == 0 && i + 1 < argc) {
      randomInputs = std::atoi(argv[++i]);
      replayRandom(randomInputs);
    } else {
      files += replay(argv[i]);
    }
  }
  std::printf("%d files and %d random inputs passed\n", files, randomInputs);
  return 0;
}
