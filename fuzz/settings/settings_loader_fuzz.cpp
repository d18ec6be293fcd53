// Settings files from outside: any bytes either load or are refused with a
// message, never crash or hang, always leave Updating cleared, and whatever a
// load leaves behind saves to a file that loads again.
#include "app/settings/SettingsFile.h"
#include "tests/support/SettingsFakeHost.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

const kv::SettingsFileProgram kProgram{"Kv5220Ctl", "1.0.0"};

kv::SettingsFileOutcome load(kvtest::FakeSettingsHost &host, const std::string &text) {
  std::istringstream in(text);
  return kv::LoadSettingsStream(in, "fuzz.dat", host, kProgram.Name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  kvtest::FakeSettingsHost host;
  const kv::SettingsFileOutcome outcome = load(host, text);
  if (host.updating) {
    std::abort();
  }
  if (!outcome.ok()) {
    return 0;
  }
  const std::string saved = kv::ComposeSettingsFile(host, kProgram, {});
  kvtest::FakeSettingsHost again;
  if (!load(again, saved).ok()) {
    std::abort();
  }
  return 0;
}
