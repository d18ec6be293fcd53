// What the terminal page shows of the instrument's feed resistor: the 32
// selectable totals of a base resistance and five switchable series
// resistances, and their list texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

inline constexpr int kFeedResistorSelections = 32;

// The total resistance of feed-resistor selection `selection` (0 to 31): the
// base ohms[0] plus every series resistance ohms[1 + j] whose bit j is set.
double FeedResistanceOhms(const std::array<double, 6> &ohms, int selection);

// A number in general form: whole numbers as plain digits, others with up to
// 15 significant digits and no trailing zeros, the locale's decimal separator,
// and an exponent only where the magnitude needs one.
std::string generalNumberText(double value);

// The 32 list texts, "200 ohms" and so on, selection 0 first.
std::vector<std::string> FeedResistanceEntries(const std::array<double, 6> &ohms);

} // namespace kv
