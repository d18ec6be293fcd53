/*
 * Formats and parses the key lines of one settings block. The writer turns each kind of value into
 * its file text with the number and flag helpers, and appends "key=value" strings in call order.
 * The reader splits raw lines at the first "=", trims both halves and keeps them in file order.
 * Lookups scan from the last line back and compare keys without regard to case, so of two lines
 * with the same key the later one wins; number and flag build on that lookup.
 */
#include "app/settings/SettingsBlock.h"

#include "app/settings/modMisc.h"
#include "app/utility/NumberParse.h"
#include "app/utility/NumberText.h"

#include <algorithm>
#include <cctype>

namespace kv {

namespace {

std::string_view trimmed(std::string_view text) {
  // Only spaces and tabs count as blanks here.
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && isBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool sameKey(std::string_view a, std::string_view b) {
  // The four-iterator std::equal also requires equal lengths, so "KEY" matches "key" but not
  // "KEYS".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
  });
}

} // namespace

void SettingsBlockOut::add(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  lines_.push_back(std::move(line));
}

void SettingsBlockOut::Decimal(std::string_view key, std::string_view boxText) {
  add(key, NumberTextForFile(boxText));
}

void SettingsBlockOut::DecimalValue(std::string_view key, double value) { add(key, invariantNumberText(value)); }

void SettingsBlockOut::ListPosition(std::string_view key, std::int32_t position) {
  add(key, printNumberText(position));
}

void SettingsBlockOut::Flag(std::string_view key, bool set) { add(key, flagText(set)); }

void SettingsBlockOut::Integer(std::string_view key, std::int64_t value) { add(key, std::to_string(value)); }

void SettingsBlockOut::Text(std::string_view key, std::string_view text) { add(key, text); }

void SettingsBlockIn::addLine(std::string_view line) {
  const auto eq = line.find('=');
  if (eq == std::string_view::npos) {
    return;
  }
  const std::string_view key = trimmed(line.substr(0, eq));
  if (key.empty()) {
    return;
  }
  // For the line " Level = 20 ", the stored key is "Level" and the stored value is "20".
  add(std::string(key), std::string(trimmed(line.substr(eq + 1))));
}

void SettingsBlockIn::add(std::string key, std::string value) { lines_.push_back({std::move(key), std::move(value)}); }

std::optional<std::string> SettingsBlockIn::find(std::string_view key) const {
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    if (sameKey(it->key, key)) {
      return it->value;
    }
  }
  return std::nullopt;
}

std::optional<double> SettingsBlockIn::number(std::string_view key) const {
  const auto value = find(key);
  if (!value) {
    return std::nullopt;
  }
  return leadingNumberParse(*value);
}

std::optional<bool> SettingsBlockIn::flag(std::string_view key) const {
  const auto value = number(key);
  if (!value) {
    return std::nullopt;
  }
  // Any non-zero number counts as set, so "-1" written by Flag reads back as true and "0" reads
  // back as false.
  return *value != 0;
}

} // namespace kv
