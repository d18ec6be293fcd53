/*
 * Reads the update server's web host and versions-file path from the INI file and tidies them.
 * ReadUpdateServer starts from the UpdateServer defaults and replaces each one only when the
 * setting is not empty after trimming.
 */
#include "app/update/UpdateServer.h"

#include "app/utility/cls_BigLib.h"

namespace kv {
namespace {

std::string_view trimBlanks(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) {
    return {};
  }
  // find_last_not_of cannot fail once b has found a non-blank, so " a b\t" yields "a b".
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

} // namespace

std::string NormaliseWebHost(std::string_view host) {
  std::string h(trimBlanks(host));
  if (h.empty()) {
    return h;
  }
  if (h.find("://") == std::string::npos) {
    h = "https://" + h;
  }
  while (!h.empty() && h.back() == '/') {
    h.pop_back();
  }
  return h;
}

UpdateServer ReadUpdateServer(const std::string &iniFilePath) {
  UpdateServer server;
  const std::string host =
      NormaliseWebHost(cls_BigLib::Ini_GetValue(kUpdatesIniSection, kWebHostIniKey, "", iniFilePath));
  if (!host.empty()) {
    server.WebHost = host;
  }
  std::string path(
      trimBlanks(cls_BigLib::Ini_GetValue(kUpdatesIniSection, kVersionsFileIniKey, "", iniFilePath)));
  if (!path.empty()) {
    // "versions.txt" becomes "/versions.txt", so it joins a host that has no trailing slash.
    if (path.front() != '/') {
      path.insert(path.begin(), '/');
    }
    server.VersionsFile = path;
  }
  return server;
}

} // namespace kv
