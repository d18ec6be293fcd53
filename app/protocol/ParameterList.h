// The parameter record shared by commands and responses, and the text form in
// which command parameters travel to the instrument.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace kv {

// One value slot: a number ("N"), a text ("S") or a byte block ("B").
using ParameterValue = std::variant<double, std::string, std::vector<std::uint8_t>>;

struct ParameterList {
  static constexpr int kMaxValues = 8;        // a response carries at most 8
  static constexpr int kMaxCommandValues = 7; // a command at most 7

  std::int32_t Count = 0;
  std::string Signature; // one letter per value
  std::array<ParameterValue, kMaxValues> Values{};
};

// A value handed to MakeParameters: a number, a text, or something that does
// not convert to a number (stored as 0 with letter "N").
class ParameterInput {
public:
  template <typename T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
  ParameterInput(T number) : value_(static_cast<double>(number)) {}
  ParameterInput(const char *text) : value_(std::string(text != nullptr ? text : "")) {}
  ParameterInput(std::string text) : value_(std::move(text)) {}
  // A value of a kind that has no number form.
  static ParameterInput unconvertible() { return ParameterInput(Unconvertible{}); }

  bool isText() const { return std::holds_alternative<std::string>(value_); }
  const std::string &text() const { return std::get<std::string>(value_); }
  // The number form; 0 when the value does not convert.
  double number() const;

private:
  struct Unconvertible {};
  explicit ParameterInput(Unconvertible) : value_(std::monostate{}) {}
  std::variant<std::monostate, double, std::string> value_;
};

ParameterList MakeParameters(std::initializer_list<ParameterInput> values);
ParameterList MakeParameters(const std::vector<ParameterInput> &values);

// The parameters as the wire carries them, separated by ",".
std::string FormatParameters(const ParameterList &params);

// The wire form of one number: whole values as plain integers, others with
// exactly six decimals and "." whatever the locale.
std::string formatWireNumber(double value);
// The wire form of one text: "'" then the characters, with ":", ",", ")", "%"
// and control characters escaped as "%" and two upper-case hex digits.
std::string formatWireText(const std::string &text);

// The number held in a slot, or 0 when it holds something else.
double parameterNumber(const ParameterValue &value);
// The text held in a slot, or empty when it holds something else.
std::string parameterText(const ParameterValue &value);

} // namespace kv
