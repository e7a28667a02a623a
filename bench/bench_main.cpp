#include "ratio_reporter.hpp"

int main(int argc, char** argv) {
  std::vector<qz::bench::Comparison> comparisons;
  for (const char* side : {"512", "2048"}) {
    const std::string s = side;
    comparisons.push_back({"BM_Generate/" + s, "BM_Mt19937Words/" + s});
    comparisons.push_back({"BM_Generate/" + s, "BM_GridMemcpy/" + s});
    comparisons.push_back({"BM_Generate/" + s, "BM_ReferenceGenerate/" + s});
  }
  comparisons.push_back({"BM_ProcessAfterLoadBMP/2048", "BM_MemcpyImport/2048"});
  comparisons.push_back({"BM_InvertHeightMap/2048", "BM_MemcpyInvert/2048"});
  comparisons.push_back({"BM_MoveSeaLevel/2048", "BM_MemcpyByteMap/2048"});
  comparisons.push_back({"BM_SwapRows/2048", "BM_MemcpyByteMap/2048"});
  comparisons.push_back({"BM_DrawRelief/512", "BM_GridSum/512"});
  return qz::bench::runWithRatios(argc, argv, std::move(comparisons));
}
