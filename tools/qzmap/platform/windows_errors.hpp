// Win32 only: the system's own text for an error code, as a person reads
// it in messages ("Access is denied"), in UTF-8.
#pragma once

#include <string>

namespace qz::tool {

// FormatMessageW's text for error, without the final full stop; the code
// itself where the system has no text for it.
std::string windowsErrorText(unsigned long error);

}  // namespace qz::tool
