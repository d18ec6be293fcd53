// Number text from edit boxes and files: the parsers never fail, and the
// invariant text of any value they produce reads back to the same text.
#include "app/utility/NumberParse.h"
#include "app/utility/NumberText.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void checkRoundTrip(double v) {
  if (!std::isfinite(v) || (v != 0 && std::fabs(v) < DBL_MIN)) {
    return; // subnormals carry fewer than 15 digits
  }
  const std::string text = kv::invariantNumberText(v);
  const auto back = kv::leadingNumberParseChecked(text);
  if (!back || kv::invariantNumberText(*back) != text) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char *>(data), size);
  if (const auto v = kv::leadingNumberParseChecked(text)) {
    checkRoundTrip(*v);
  }
  if (const auto v = kv::localeNumberParse(text)) {
    checkRoundTrip(*v);
  }
  (void)kv::displayNumberText(kv::leadingNumberParse(text), size % 8);
  return 0;
}
