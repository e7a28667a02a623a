#include "platform/paths.hpp"

#include <cstdint>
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

std::string nameWithin(const std::string& name, std::size_t maxBytes) {
  if (name.size() <= maxBytes) return name;
  // FNV-1a, 64 bits: the same name gives the same hash in every run.
  std::uint64_t hash = 14695981039346656037u;
  for (const char ch : name) hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211u;
  char hex[18];
  std::snprintf(hex, sizeof hex, "-%016llx", static_cast<unsigned long long>(hash));
  std::size_t keep = maxBytes > 17 ? maxBytes - 17 : 0;
  // Back to the start of a character: UTF-8 continuation bytes are 10xxxxxx.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep) + hex;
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
