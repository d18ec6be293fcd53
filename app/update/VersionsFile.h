// The versions file the maker publishes on its web server: a text that starts
// with "[VersionInfoFile]", then sections of key=value lines naming the newest
// software and firmware versions and the pages about them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr std::string_view kVersionsFileHeader = "[VersionInfoFile]";

// True when the text begins with the header; anything else is not a versions
// file (an error page, a captive portal, a truncated answer).
bool IsVersionsFile(std::string_view text);

// What one section says. Every "SoftVrs" and "FirmVrs" line is kept in file
// order; the URLs keep the last value given.
struct VersionSection {
  bool Found = false;
  std::vector<std::string> SoftVrs;
  std::vector<std::string> FirmVrs;
  std::optional<std::string> InfoPageURL;
  std::optional<std::string> DownloadURL;
};

// Reads the section "[name]" of the file: the first line that, without the
// spaces around it, is exactly "[name]" opens it; it runs up to the next line
// that holds both "[" and "]" or to the end. CR characters are dropped first.
// A body line counts only when it splits into exactly two parts at "=" (so a
// URL with "=" in its query is not read). Keys are compared exactly after
// trimming spaces. A URL starting with "/" gets the web host in front.
VersionSection ReadVersionSection(std::string_view text, std::string_view name, std::string_view webHost);

// True for an absolute "http://" or "https://" link (scheme in any case) with
// something after the "//". Only such links taken from the downloaded file are
// ever handed to the desktop.
bool IsWebLink(std::string_view url);

} // namespace kv
