// The DLL's export directory, name and ordinal lookups, and stdcall cleanup.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dll_under_test.hpp"
#include "export_table.hpp"

namespace qz::win32 {
namespace {

struct ExportDirectory {
  std::string dllName;
  DWORD base = 0;
  DWORD functionCount = 0;
  std::vector<std::string> names;        // in name-table order
  // Runs parallel to names. With base 1, index 0 stands for ordinal 1.
  std::vector<WORD> nameOrdinalIndices;  // ordinal minus base, per name
  bool anyForwarder = false;
};

// Reads the directory from the image as loaded: the module handle is its base address, and each
// table is found by adding an RVA to it. The module must not be null, which the caller asserts
// first.
ExportDirectory readExportDirectory(HMODULE module) {
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  const auto* dir = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* functions = reinterpret_cast<const DWORD*>(base + dir->AddressOfFunctions);
  const auto* names = reinterpret_cast<const DWORD*>(base + dir->AddressOfNames);
  const auto* ordinals = reinterpret_cast<const WORD*>(base + dir->AddressOfNameOrdinals);

  ExportDirectory out;
  out.dllName = reinterpret_cast<const char*>(base + dir->Name);
  out.base = dir->Base;
  out.functionCount = dir->NumberOfFunctions;
  for (DWORD i = 0; i < dir->NumberOfNames; ++i) {
    out.names.emplace_back(reinterpret_cast<const char*>(base + names[i]));
    out.nameOrdinalIndices.push_back(ordinals[i]);
  }
  for (DWORD i = 0; i < dir->NumberOfFunctions; ++i) {
    const DWORD rva = functions[i];
    // An entry whose RVA falls inside the export directory itself points to a forwarder string
    // instead of code. The end is exclusive: with a directory at 0x5000 of size 0x200, 0x51FF is a
    // forwarder and 0x5200 is not.
    out.anyForwarder |= rva >= entry.VirtualAddress && rva < entry.VirtualAddress + entry.Size;
  }
  return out;
}

TEST(DllExports, DirectoryHoldsExactlyTheSevenDecoratedNamesInOrdinalOrder) {
  ASSERT_NE(libraryUnderTest(), nullptr) << "QZRandomMapFuncs.dll did not load";
  const ExportDirectory dir = readExportDirectory(libraryUnderTest());
  EXPECT_EQ(dir.dllName, "QZRandomMapFuncs.dll");
  EXPECT_EQ(dir.base, 1u);
  // Equal function and name counts, together with the ordinal check in the loop, leave no room for
  // an export that has an ordinal but no name.
  EXPECT_EQ(dir.functionCount, kExportTable.size());
  EXPECT_FALSE(dir.anyForwarder);
  ASSERT_EQ(dir.names.size(), kExportTable.size());
  for (std::size_t i = 0; i < kExportTable.size(); ++i) {
    EXPECT_EQ(dir.names[i], kExportTable[i].name);
    EXPECT_EQ(dir.nameOrdinalIndices[i] + dir.base, kExportTable[i].ordinal) << dir.names[i];
  }
}

TEST(DllExports, NameAndOrdinalFindTheSameEntryAndBareNamesFindNothing) {
  for (const ExportEntry& e : kExportTable) {
    const FARPROC byName = exportNamed(e.name);
    const FARPROC byOrdinal = GetProcAddress(libraryUnderTest(), MAKEINTRESOURCEA(e.ordinal));
    // Needed beside the next check, because two failed lookups would compare equal as null.
    EXPECT_NE(byName, nullptr) << e.name;
    EXPECT_EQ(byName, byOrdinal) << e.name;
    EXPECT_EQ(exportNamed(e.bareName), nullptr) << e.bareName;
    EXPECT_EQ(exportNamed(std::string("_").append(e.name).c_str()), nullptr) << e.name;
    EXPECT_EQ(exportNamed(std::string("_").append(e.bareName).c_str()), nullptr) << e.bareName;
  }
  // With base 1 and seven entries the last ordinal is 7, so 8 is the first that must find nothing.
  EXPECT_EQ(GetProcAddress(libraryUnderTest(), MAKEINTRESOURCEA(8)), nullptr);
}

// Who removes the arguments is a question of the 32-bit conventions only:
// on x64 the caller always does.
#if defined(__i386__)
extern "C" __attribute__((cdecl, noinline)) void cdeclWithThreeArguments(int, int, int) {}

TEST(DllExports, EveryExportRemovesExactlyItsArgumentBytes) {
  // The thunk itself tells a caller-cleans function apart.
  EXPECT_EQ(stackDeltaOfCall(
                reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&cdeclWithThreeArguments)), {1, 2, 3}), -12);
  for (const ExportEntry& e : kExportTable) {
    const FARPROC fn = exportNamed(e.name);
    ASSERT_NE(fn, nullptr) << e.name;
    // Null buffers, then -1 in every scalar: every export returns at once.
    std::vector<std::uint32_t> args(e.argumentCount, 0xFFFFFFFFu);
    // Relies on the buffers coming first in the parameter list. One buffer and two scalars give
    // the words 0, 0xFFFFFFFF, 0xFFFFFFFF.
    std::fill_n(args.begin(), e.bufferCount, 0u);
    const std::int32_t delta = stackDeltaOfCall(fn, args);
    EXPECT_EQ(delta, 0) << e.name;
  }
}
#endif

}  // namespace
}  // namespace qz::win32
