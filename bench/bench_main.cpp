#include "ratio_reporter.hpp"

int main(int argc, char** argv) {
  std::vector<qz::bench::Comparison> comparisons;
  for (const char* side : {"512", "2048"}) {
    const std::string s = side;
    comparisons.push_back({"BM_Generate/" + s, "BM_Mt19937Words/" + s});
    comparisons.push_back({"BM_Generate/" + s, "BM_GridMemcpy/" + s});
    comparisons.push_back({"BM_Generate/" + s, "BM_ReferenceGenerate/" + s});
  }
  return qz::bench::runWithRatios(argc, argv, std::move(comparisons));
}
