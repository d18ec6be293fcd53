/*
 * Helpers that turn panel text into numbers and pick list entries by code. The decimal helpers
 * prefer the locale parse, and TextToLong uses only the leading-number parse.
 */
#include "app/settings/modMisc.h"

#include "app/utility/NumberParse.h"
#include "app/utility/NumberText.h"

#include <cmath>

namespace kv {

std::string NumberTextForFile(std::string_view text) {
  return invariantNumberText(localeNumberParse(text).value_or(0.0));
}

double TextToDouble(std::string_view text) {
  if (const auto local = localeNumberParse(text)) {
    return *local;
  }
  return leadingNumberParse(text);
}

std::int32_t TextToLong(std::string_view text) {
  const double rounded = std::nearbyint(leadingNumberParse(text));
  // The negated test also rejects a NaN, so a non-number or an out-of-range value gives 0.
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
    return 0;
  }
  return static_cast<std::int32_t>(rounded);
}

void SelectListCode(ListCodeControl *list, std::int32_t code) {
  if (list == nullptr || list->Tag() == "F") {
    return;
  }
  if (code >= 0 && code < list->ListCount()) {
    // Codes are 0-based and list positions 1-based, so code 0 selects position 1.
    list->SelectListPosition(code + 1);
  }
}

} // namespace kv
