// The INI text rules on text in memory, shared by the file members of
// cls_BigLib and fuzzed directly. Lines end with CR LF, LF or CR.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

std::vector<std::string_view> splitIniLines(std::string_view text);

// The raw (still safe-mode) value of the key in the group, trimmed of blanks;
// nullopt when the group or the key is missing. Group headers and keys compare
// without regard to letter case; a key is the whole text before the first "=",
// blanks included.
std::optional<std::string> iniFindValue(std::string_view text, std::string_view group, std::string_view key);

// The new text of an INI file in which the key of the group holds `safeValue`
// (already in safe mode): empty lines dropped, every line ended by CR LF, the
// first matching key line replaced, or the key added at the end of its group,
// or the group added at the end; then one more CR LF.
std::string iniReplaceValue(std::string_view text, std::string_view group, std::string_view key,
                            std::string_view safeValue);

} // namespace kv
