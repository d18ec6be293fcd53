// The application-wide record of the running program: the main window's
// caption, the current settings file and the help catalogue.
#pragma once

#include <string>

namespace kv {

class cls_KvHelp;

struct AppInfo {
  std::string Title;            // the main window's caption as loaded
  std::string SettingsFilePath; // the current settings file
  cls_KvHelp *HelpCatalogue = nullptr;
};

} // namespace kv
