// One block of a settings file as a panel sees it: the key lines it writes
// between the block's header and "*END", and the key lines read back. The file
// itself (identification and information lines, block order, headers, "*END")
// belongs to the settings file; panels only ever handle their own keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Key lines being written, each "key=value" without a line end.
class SettingsBlockOut {
public:
  // The box text converted under the user's locale (0 when it is no number)
  // in the invariant file form: " 20", "-48", " .25".
  void Decimal(std::string_view key, std::string_view boxText);
  // A number already held as a value, in the same form.
  void DecimalValue(std::string_view key, double value);
  // The 1-based position of the selected entry (0 for none): a leading blank
  // when not negative and one trailing blank, " 1 ".
  void ListPosition(std::string_view key, std::int32_t position);
  // "-1" for set, "0" for clear.
  void Flag(std::string_view key, bool set);
  // Plain digits.
  void Integer(std::string_view key, std::int64_t value);
  // The text unchanged.
  void Text(std::string_view key, std::string_view text);

  const std::vector<std::string> &lines() const { return lines_; }

private:
  void add(std::string_view key, std::string_view value);
  std::vector<std::string> lines_;
};

// Key lines read from one block, key and value trimmed, in file order.
class SettingsBlockIn {
public:
  struct Line {
    std::string key;
    std::string value;
  };

  // Adds a raw line: split at its first "=", both halves trimmed; a line
  // without "=" has an empty key and is ignored.
  void addLine(std::string_view line);
  void add(std::string key, std::string value);

  // The value of the last line whose key equals `key` without regard to case.
  std::optional<std::string> find(std::string_view key) const;
  // Leading-number value of the key's value; nullopt when the key is absent.
  std::optional<double> number(std::string_view key) const;
  // Flag value (set when the leading-number value is not 0); nullopt when absent.
  std::optional<bool> flag(std::string_view key) const;

  const std::vector<Line> &lines() const { return lines_; }

private:
  std::vector<Line> lines_;
};

} // namespace kv
