#include "app/shell/ProgramVersion.h"

#ifndef KV_VERSION_TEXT
#define KV_VERSION_TEXT "0.0.0"
#endif

namespace kv {

std::string ProgramVersionText() { return KV_VERSION_TEXT; }

} // namespace kv
