/*
 * Formats CSV text: csvRow joins fields with commas, passes each through csvField for quoting, and
 * ends the row with a single LF.
 */
#include "cli/CsvWriter.h"

namespace kvcli {

// A quote inside a field is doubled, so a"b becomes "a""b"; " x" is quoted only for its leading
// blank.
std::string csvField(std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) {
    return std::string(text);
  }
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') {
      out += '"';
    }
    out += c;
  }
  return out + "\"";
}

std::string csvRow(const std::vector<std::string> &fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) {
      out += ',';
    }
    out += csvField(fields[i]);
  }
  return out + "\n";
}

} // namespace kvcli
