// Escaped text from outside (settings files, log files): unescaping never
// fails, and escaping then unescaping gives the text back.
#include "app/utility/cls_BigLib.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  const int lessThan = data[0];
  const int greaterThan = data[1];
  const std::string chars(1, static_cast<char>(data[2]));
  const std::string text(reinterpret_cast<const char *>(data + 3), size - 3);

  (void)kv::cls_BigLib::Str_Esc_ConvertFrom(text, chars);
  (void)kv::cls_BigLib::Str_Esc_ConvertFrom(text);
  const std::string escaped = kv::cls_BigLib::Str_Esc_ConvertTo(text, chars, lessThan, greaterThan);
  if (kv::cls_BigLib::Str_Esc_ConvertFrom(escaped) != text) {
    std::abort();
  }
  return 0;
}
