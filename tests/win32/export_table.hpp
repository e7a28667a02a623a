// The export table hosts rely on: ordinal, decorated name, argument count.
#pragma once

#include <array>
#include <cstdint>

namespace qz::win32 {

struct ExportEntry {
  std::uint16_t ordinal;
  const char* name;      // decorated: name@bytes
  const char* bareName;  // what a careless host might look up
  std::uint32_t argumentCount;
  std::uint32_t bufferCount;  // the leading arguments that are addresses
};

inline constexpr std::array<ExportEntry, 7> kExportTable{{
    {1, "QZDrawPic3D@24", "QZDrawPic3D", 6, 1},
    {2, "QZGenRandom@28", "QZGenRandom", 7, 3},
    {3, "QZInvertHeightMap@28", "QZInvertHeightMap", 7, 3},
    {4, "QZMoveSeaLevel@20", "QZMoveSeaLevel", 5, 2},
    {5, "QZProcessAfterLoad@20", "QZProcessAfterLoad", 5, 2},
    {6, "QZProcessAfterLoadBMP@28", "QZProcessAfterLoadBMP", 7, 3},
    {7, "QZSwapRows@12", "QZSwapRows", 3, 1},
}};

}  // namespace qz::win32
