// Reading back what the trend recorder wrote, for the trend tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace kvtest {

// The fields of one CSV line; a trailing comma ends in an empty field.
inline std::vector<std::string> splitCsv(const std::string &line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ',')) {
    fields.push_back(field);
  }
  if (!line.empty() && line.back() == ',') {
    fields.emplace_back();
  }
  return fields;
}

} // namespace kvtest
