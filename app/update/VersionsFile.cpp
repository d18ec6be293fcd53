/*
 * Parses the versions file. IsVersionsFile checks the header. ReadVersionSection scans the whole
 * text again on each call, finds one named section and collects the keys it knows. IsWebLink
 * checks a URL before it may be opened.
 */
#include "app/update/VersionsFile.h"

#include <algorithm>
#include <cctype>

namespace kv {
namespace {

std::string_view trimSpaces(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) {
    return {};
  }
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Every CR is dropped, not only those before an LF. A text without an LF is one line, and an empty
// text gives one empty line.
std::vector<std::string> linesWithoutCr(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (c != '\r') {
      clean += c;
    }
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t lf = clean.find('\n', start);
    lines.emplace_back(clean.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
    if (lf == std::string::npos) {
      break;
    }
    start = lf + 1;
  }
  return lines;
}

bool isSectionBoundary(std::string_view line) {
  // Any line holding both brackets ends the section, even a key line such as "Note=[x]".
  return line.find('[') != std::string_view::npos && line.find(']') != std::string_view::npos;
}

std::string withHost(std::string_view value, std::string_view webHost) {
  if (!value.empty() && value.front() == '/') {
    return std::string(webHost) + std::string(value);
  }
  return std::string(value);
}

} // namespace

bool IsVersionsFile(std::string_view text) {
  // substr stops at the end, so a text shorter than the header compares unequal.
  return text.substr(0, kVersionsFileHeader.size()) == kVersionsFileHeader;
}

VersionSection ReadVersionSection(std::string_view text, std::string_view name, std::string_view webHost) {
  VersionSection out;
  const std::vector<std::string> lines = linesWithoutCr(text);
  const std::string header = "[" + std::string(name) + "]";
  std::size_t i = 0;
  // Only the first matching header is used; a repeated section name is never reached.
  while (i < lines.size() && trimSpaces(lines[i]) != header) {
    ++i;
  }
  if (i == lines.size()) {
    return out;
  }
  out.Found = true;
  for (++i; i < lines.size() && !isSectionBoundary(lines[i]); ++i) {
    const std::string_view line = lines[i];
    const std::size_t eq = line.find('=');
    if (line.empty() || eq == std::string_view::npos || line.find('=', eq + 1) != std::string_view::npos) {
      continue;
    }
    const std::string_view key = trimSpaces(line.substr(0, eq));
    // The value is not trimmed: "SoftVrs = 1.2" stores " 1.2".
    const std::string_view value = line.substr(eq + 1);
    if (key == "SoftVrs") {
      out.SoftVrs.emplace_back(value);
    } else if (key == "FirmVrs") {
      out.FirmVrs.emplace_back(value);
    } else if (key == "InfoPageURL") {
      out.InfoPageURL = withHost(value, webHost);
    } else if (key == "DownloadURL") {
      out.DownloadURL = withHost(value, webHost);
    }
  }
  return out;
}

bool IsWebLink(std::string_view url) {
  auto startsNoCase = [&](std::string_view prefix) {
    return url.size() > prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) ==
                    std::tolower(static_cast<unsigned char>(b));
           });
  };
  if (!startsNoCase("http://") && !startsNoCase("https://")) {
    return false;
  }
  // No blanks or control characters anywhere: they never belong in a link and
  // could hide what the link really is.
  return std::none_of(url.begin(), url.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

} // namespace kv
