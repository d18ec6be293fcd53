// INI text from outside: reading never fails, and a value written with the
// writer is what the reader then finds.
#include "app/utility/IniText.h"
#include "app/utility/cls_BigLib.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A plain name (letters and digits) from the input, so that the written
// group and key are ones the reader can find again.
std::string plainName(const std::uint8_t *&data, std::size_t &size) {
  static constexpr char kChars[] = "abcXYZ019";
  std::string name;
  const std::size_t length = size > 0 ? 1 + data[0] % 4 : 1;
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint8_t b = size > 0 ? data[0] : 0;
    if (size > 0) {
      ++data;
      --size;
    }
    name += kChars[b % (sizeof kChars - 1)];
  }
  return name;
}

std::string trimBlanks(const std::string &s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string group = plainName(data, size);
  const std::string key = plainName(data, size);
  const std::string whole(reinterpret_cast<const char *>(data), size);
  // The value is the first line of the rest, the file all of it.
  const std::string value = kv::cls_BigLib::Str_FileToSafeMode(whole.substr(0, whole.find('\n')));
  const std::string &text = whole;

  (void)kv::iniFindValue(text, group, key);
  const std::string written = kv::iniReplaceValue(text, group, key, value);
  const auto found = kv::iniFindValue(written, group, key);
  if (!found || *found != trimBlanks(value)) {
    std::abort();
  }
  // Writing the same again changes nothing.
  if (kv::iniReplaceValue(written, group, key, value) != written) {
    std::abort();
  }
  return 0;
}
