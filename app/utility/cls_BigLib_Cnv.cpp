// Cnv_: number conversions of values of any kind.
#include "app/utility/NumberParse.h"
#include "app/utility/cls_BigLib.h"

#include <cerrno>
#include <system_error>

namespace kv {

double cls_BigLib::Cnv_Dbl(const BigLibVariant &Something, bool ForceDPseparator, bool CallDOHlogOnError) {
  if (const auto *b = std::get_if<bool>(&Something)) {
    return *b ? -1.0 : 0.0;
  }
  if (const auto *i = std::get_if<std::int64_t>(&Something)) {
    return static_cast<double>(*i);
  }
  if (const auto *d = std::get_if<double>(&Something)) {
    return *d;
  }
  const auto *text = std::get_if<std::string>(&Something);
  if (text == nullptr) {
    return 0.0;
  }
  // Text: the leading-number parse fails only on a value out of range; the
  // locale conversion also on anything that is not wholly a number.
  const std::optional<double> value =
      ForceDPseparator ? leadingNumberParseChecked(*text) : localeNumberParse(*text);
  const bool outOfRange = !value && !leadingNumberParseChecked(*text).has_value();
  const int error = outOfRange ? ERANGE : EINVAL;
  if (value) {
    return *value;
  }
  if (CallDOHlogOnError) {
    Doh_Log(DohUnexpected, FormatLibraryError("Cnv_Dbl", "Something=" + *text,
                                              std::generic_category().message(error), error));
  }
  return 0.0;
}

} // namespace kv
