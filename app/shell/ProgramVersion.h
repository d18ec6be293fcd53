// The program's version, from the one number the build sets.
#pragma once

#include <string>

namespace kv {

// "major.minor.revision".
std::string ProgramVersionText();

// The program's licence as an SPDX identifier (the About box, the AppStream
// metainfo and the Debian copyright file name the same one).
inline constexpr const char *kProgramLicense = "GPL-3.0-or-later";

} // namespace kv
