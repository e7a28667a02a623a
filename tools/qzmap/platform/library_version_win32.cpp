/*
 * Finds the loaded DLL's path and reads the fixed version block from that file's resource.
 */
#include <windows.h>

#include <filesystem>
#include <vector>

#include "platform/paths.hpp"
#include "platform/library_version.hpp"
#include "platform/qz_library.hpp"

namespace qz::tool {
namespace {

std::wstring modulePath(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, path.data(), DWORD(path.size()));
    if (n == 0) return {};
    // A full buffer means the path was cut short, so only a smaller count is accepted; otherwise
    // the buffer doubles and the call is repeated.
    if (n < path.size()) return path.substr(0, n);
    path.resize(path.size() * 2);
  }
}

}  // namespace

LibraryVersion loadedLibraryVersion() {
  const QzLibrary& lib = qzLibrary();
  // This call finds a module but does not load one, so qzLibrary has to run first.
  const std::wstring path = modulePath(GetModuleHandleW(L"QZRandomMapFuncs.dll"));
  const std::string shown = path.empty() ? lib.fileName : displayName(std::filesystem::path(path));
  DWORD ignored = 0;
  const DWORD size = path.empty() ? 0 : GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<BYTE> data(size);
  // Will point into data, which must stay alive while it is read.
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, data.data()) ||
      !VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
      length < sizeof(VS_FIXEDFILEINFO)) {
    throw ToolError(shown, "has no version resource");
  }
  // Each DWORD packs two parts: 0x00010002 gives 1, then 2.
  const auto part = [](DWORD v, int shift) { return std::to_string((v >> shift) & 0xFFFF); };
  return {part(fixed->dwFileVersionMS, 16) + "." + part(fixed->dwFileVersionMS, 0) + "." +
              part(fixed->dwFileVersionLS, 16) + "." + part(fixed->dwFileVersionLS, 0),
          shown};
}

}  // namespace qz::tool
