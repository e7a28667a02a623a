// Must not compile: the tool's include roots hold the tool and include/
// only, so a header of the core is not found (core_include_check.sh).
#include "map_model.hpp"
