// Win32: loads QZRandomMapFuncs.dll from the program's own folder with
// LoadLibraryW and finds each export under its decorated stdcall name, as
// any host application does. The DLL stays loaded until the process ends.
#include <windows.h>

#include <string>

#include "platform/qz_library.hpp"

namespace qz::tool {
namespace {

std::wstring besideProgram(const wchar_t* file) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) return file;
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const auto slash = path.find_last_of(L"\\/");
  return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + file;
}

template <class Function>
void find(HMODULE dll, Export<Function>& e, const char* decoratedName) {
  e.name = decoratedName;
  e.address = reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(dll, decoratedName)));
}

QzLibrary load() {
  QzLibrary lib;
  lib.fileName = "QZRandomMapFuncs.dll";
  HMODULE dll = LoadLibraryW(besideProgram(L"QZRandomMapFuncs.dll").c_str());
  if (!dll) {
    throw ToolError(lib.fileName, "cannot be loaded (Windows error " +
                                      std::to_string(GetLastError()) + ")");
  }
#define QZMAP_FIND_EXPORT(ordinal, name, argumentBytes, bufferCount) \
  find(dll, lib.name, QZ_DECORATED_NAME(name, argumentBytes));
  QZ_EXPORT_LIST(QZMAP_FIND_EXPORT)
#undef QZMAP_FIND_EXPORT
  return lib;
}

}  // namespace

const QzLibrary& qzLibrary() {
  static const QzLibrary lib = load();
  return lib;
}

}  // namespace qz::tool
