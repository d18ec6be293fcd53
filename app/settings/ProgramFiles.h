// Where the program keeps its INI file, shared by the desktop program and the
// command-line tool so that both read the same port settings.
#pragma once

#include "app/utility/cls_BigLib.h"

#include <string>

namespace kv {

inline constexpr const char *kCompanyName = "Korvella";
inline constexpr const char *kApplicationName = "Kv5220Ctl";
inline constexpr const char *kIniFileName = "Kv5220Ctl.ini";

// The per-user INI file: the user's application-data folder + company +
// program + file name; empty when the library knows no such folder.
std::string ProgramIniPath(const cls_BigLib &lib);

} // namespace kv
