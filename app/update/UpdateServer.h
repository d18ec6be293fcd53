// Where the update check finds the versions file: the INI file's section
// "Updates", keys "WebHost" and "VersionsFile", so a site can point the
// program at its own mirror.
#pragma once

#include "app/update/VersionCheck.h"

#include <string>
#include <string_view>

namespace kv {

inline constexpr std::string_view kUpdatesIniSection = "Updates";
inline constexpr std::string_view kWebHostIniKey = "WebHost";
inline constexpr std::string_view kVersionsFileIniKey = "VersionsFile";
inline constexpr std::string_view kDefaultWebHost = "https://www.korvella.com";

struct UpdateServer {
  std::string WebHost = std::string(kDefaultWebHost);
  std::string VersionsFile = std::string(kDefaultVersionsFilePath);
};

// The web host as the check uses it: blanks around it removed, "https://"
// put in front when no scheme is given, and no "/" at its end (paths bring
// their own). Empty stays empty.
std::string NormaliseWebHost(std::string_view host);

// The settings of the INI file, with the defaults for what is missing or empty.
UpdateServer ReadUpdateServer(const std::string &iniFilePath);

} // namespace kv
