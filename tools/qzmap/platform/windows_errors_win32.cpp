/*
 * Asks Windows for an error code's message, trims its end and converts it to UTF-8, using the
 * number instead when no message is found.
 */
#include "platform/windows_errors.hpp"

#include <windows.h>

#include <cwctype>
#include <filesystem>

#include "platform/paths.hpp"

namespace qz::tool {

std::string windowsErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = n ? std::wstring(text, n) : L"Windows error " + std::to_wstring(error);
  // After a failed lookup text is still null, which LocalFree accepts.
  LocalFree(text);
  while (!wide.empty() && (iswspace(wide.back()) || wide.back() == L'.')) wide.pop_back();
  return utf8Text(std::filesystem::path(wide));
}

}  // namespace qz::tool
