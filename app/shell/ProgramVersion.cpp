#include "app/shell/ProgramVersion.h"

// The project version from the top-level CMakeLists.txt; there is no second copy.
#ifndef KV_VERSION_TEXT
#error "KV_VERSION_TEXT must be set by the build"
#endif

namespace kv {

std::string ProgramVersionText() { return KV_VERSION_TEXT; }

} // namespace kv
