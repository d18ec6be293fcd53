// The commands the simulated instrument received, read from its transcript:
// every command of every frame, in order, without the frame-ID commands
// (">21=25", "#34(0,1,2,4,5,24)" …).
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace kvtest {

inline std::vector<std::string> transcriptCommands(const std::string &path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find(" RX ");
    if (at == std::string::npos) {
      continue;
    }
    std::string frame = line.substr(at + 4);
    if (frame.size() >= 4 && frame.compare(frame.size() - 4, 4, "<0D>") == 0) {
      frame.resize(frame.size() - 4);
    }
    std::size_t start = 0;
    for (;;) {
      const std::size_t colon = frame.find(':', start);
      const std::string command = frame.substr(start, colon - start);
      if (!command.empty() && command[0] != '@') {
        out.push_back(command);
      }
      if (colon == std::string::npos) {
        break;
      }
      start = colon + 1;
    }
  }
  return out;
}

// Whether the instrument received `command` (a whole command, not a part of one).
inline bool contains(const std::vector<std::string> &commands, const std::string &command) {
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

} // namespace kvtest
