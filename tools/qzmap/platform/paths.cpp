/*
 * Converts paths to and from UTF-8 through char8_t strings, which std::filesystem takes as UTF-8
 * whatever the native encoding.
 */
#include "platform/paths.hpp"

#include <cstdio>

namespace fs = std::filesystem;

namespace qz::tool {

fs::path pathFromUtf8(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

std::string utf8Text(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string displayName(const fs::path& path) {
  std::string shown;
  for (const char ch : utf8Text(path)) {
    // Unsigned, so that bytes from 0x80 up pass the test and multibyte characters stay whole.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7f) {
      shown += ch;
    } else if (ch == '\n') {
      shown += "\\n";
    } else if (ch == '\t') {
      shown += "\\t";
    } else if (ch == '\r') {
      shown += "\\r";
    } else {
      // Room for a backslash, x, two digits and the terminator.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      shown += hex;
    }
  }
  return shown;
}

std::string lowerExtension(const fs::path& path) {
  std::string extension = utf8Text(path.extension());
  for (char& ch : extension) {
    // Plain ASCII arithmetic leaves other bytes alone and does not depend on the locale.
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
  }
  return extension;
}

// Only the trailing separators go: the rest stays as typed, so that
// messages name the path as the person wrote it.
fs::path withoutTrailingSeparator(const fs::path& path) {
  // A bare root has no relative part, so the loop leaves it as it is.
  fs::path p = path;
  while (!p.has_filename() && p.has_relative_path() && p.has_parent_path()) p = p.parent_path();
  return p;
}

}  // namespace qz::tool
