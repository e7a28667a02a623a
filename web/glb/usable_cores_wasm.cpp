// The one platform call the codec room makes, in a module without threads.
#include "platform/system_files.hpp"

namespace qz::tool {
unsigned usableCores() { return 1; }
}  // namespace qz::tool
