// The export table hosts rely on: ordinal, decorated name, argument count.
#pragma once

#include <array>
#include <cstdint>

#include "qz/export_names.h"

namespace qz::win32 {

struct ExportEntry {
  std::uint16_t ordinal;
  const char* name;      // decorated: name@bytes
  const char* bareName;  // what a careless host might look up
  std::uint32_t argumentCount;
  std::uint32_t bufferCount;  // the leading arguments that are addresses
};

#define QZ_EXPORT_ENTRY(ordinal, name, argumentBytes, bufferCount) \
  {ordinal, QZ_DECORATED_NAME(name, argumentBytes), #name, (argumentBytes) / 4, bufferCount},
inline constexpr std::array<ExportEntry, 7> kExportTable{{QZ_EXPORT_LIST(QZ_EXPORT_ENTRY)}};
#undef QZ_EXPORT_ENTRY

}  // namespace qz::win32
