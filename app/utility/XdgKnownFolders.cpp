/*
 * Reads the XDG configuration variables and HOME from the environment; a value that is unset or
 * not absolute falls back to a fixed default or to an empty string.
 */
#include "app/utility/XdgKnownFolders.h"

#include <cstdlib>

namespace kv {

namespace {

std::string home() {
  const char *h = std::getenv("HOME");
  return (h != nullptr && h[0] == '/') ? std::string(h) : std::string();
}

} // namespace

std::string XdgKnownFolders::commonAppDataFolder() const {
  if (const char *dirs = std::getenv("XDG_CONFIG_DIRS"); dirs != nullptr && dirs[0] == '/') {
    const std::string all(dirs);
    // Keeps the text before the first ':', e.g. "/a:/b" gives "/a"; with no ':' find returns npos
    // and the whole list is kept.
    return all.substr(0, all.find(':'));
  }
  return "/etc/xdg";
}

std::string XdgKnownFolders::userAppDataFolder() const {
  if (const char *xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    return xdg;
  }
  const std::string h = home();
  return h.empty() ? std::string() : h + "/.config";
}

std::string XdgKnownFolders::documentsFolder() const {
  const std::string h = home();
  return h.empty() ? std::string() : h + "/Documents";
}

} // namespace kv
