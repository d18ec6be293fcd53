// Settings files as the tests read them: whole files, CR LF lines, and the
// lines from the first block on (what a load and a save must carry over).
#pragma once

#include "app/settings/SettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

// The program and the time of the worked example's identification line.
inline const kv::SettingsFileProgram kProgram{"Kv5220Ctl", "1.0.51"};
inline const kv::SettingsFileTime kExampleTime{2008, 5, 14, 10, 32, 7};

inline std::string readAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// One entry per line; every line, the last one too, must end with CR LF.
inline std::vector<std::string> crlfLines(const std::string &text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Everything from the first block on.
inline std::vector<std::string> blockLines(const std::string &text) {
  auto lines = crlfLines(text);
  const auto first = std::find(lines.begin(), lines.end(), "*CADENCE");
  return {first, lines.end()};
}

} // namespace kvtest
