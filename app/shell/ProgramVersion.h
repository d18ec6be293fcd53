// The program's version, from the one number the build sets.
#pragma once

#include <string>

namespace kv {

// "major.minor.revision".
std::string ProgramVersionText();

} // namespace kv
