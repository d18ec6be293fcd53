// CSV rows (RFC 4180): fields separated by ",", a field quoted when it holds
// a comma, a quote, a line end or blanks at its ends; rows end in LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvcli {

std::string csvField(std::string_view text);
// One row with its line end.
std::string csvRow(const std::vector<std::string> &fields);

} // namespace kvcli
