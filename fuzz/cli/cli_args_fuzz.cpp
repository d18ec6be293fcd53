// kv5220's command-line readers on arbitrary arguments (NUL separates them):
// they refuse or accept, and whatever they accept is written back out as
// JSON that stays plain ASCII.
#include "cli/CliArgs.h"
#include "cli/CliText.h"
#include "cli/CsvWriter.h"
#include "cli/JsonWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // The list starts with one empty argument and each zero byte opens another, so "a\0b" gives
  // {"a","b"}, a leading zero gives an empty first argument and empty input gives {""}.
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  kvcli::CommandLine line;
  std::string error;
  if (!kvcli::parseCommandLine(args, line, error)) {
    return 0;
  }
  static constexpr kvcli::OptionSpec specs[] = {{"--count", true}, {"--arm", false}, {"--format", true}};
  kvcli::SubcommandArgs sub;
  if (!kvcli::parseSubcommandArgs(line.args, specs, sub, error)) {
    return 0;
  }
  for (const std::string &a : sub.positionals) {
    std::int64_t whole = 0;
    double number = 0;
    // Results and errors are ignored; these readers need only return without fault for any text.
    kvcli::integerArgument("n", a, 1, 65535, whole, error);
    kvcli::numberArgument("x", a, -1e6, 1e6, number, error);
    kvcli::PortChoice port;
    kvcli::parsePortArgument(a, port, error);
    std::string latin1;
    kvcli::latin1FromTerminal(a, latin1);
    const std::string json = kvcli::jsonString(latin1) + kvcli::jsonString(kvcli::terminalText(a));
    // Every byte of both JSON strings must lie in 0x20..0x7E, so control and non-ASCII characters
    // have to leave jsonString escaped.
    for (const char c : json) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b >= 0x7F) {
        std::abort();
      }
    }
    // csvField and splitLines are run only to show they cope with any argument.
    kvcli::csvField(a);
    kvcli::splitLines(a);
  }
  return 0;
}
