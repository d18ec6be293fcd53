// Any byte string compiles without fault, and what a successful compilation
// emits is sequencer text the script language can produce.
#include "app/cadence/modApiSeqCompiler.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// std::abort is not compiled out the way assert is under NDEBUG, so a broken property stops the
// fuzzer in any build and the input is kept.
void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

std::size_t count(std::string_view text, std::string_view piece) {
  std::size_t n = 0;
  // The search resumes one past each hit, so overlapping matches count: "aaa" holds "aa" twice.
  for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

// An error message is accepted only if it is one of the fixed texts or fits one of the two
// patterns below.
bool knownMessage(const std::string &msg) {
  static constexpr std::string_view fixed[] = {
      "No commands present in the script.",
      "One or more loops are not closed by a 'LoopEnd' command.",
      "More 'LoopEnd' commands than loops defined.",
      "Require at least one space character following the 'NAME' command.",
      "Only one 'NAME' command can be used.",
      "No name was supplied.",
      "Invalid operator specified.",
      "Invalid or missing operator.",
      "No operator specified.",
      "No value specified.",
      "A negative sign can only appear in front a number.",
      "Invalid numeric value.",
      "Value exceeds the absolute limit of 32768.",
      "Too many digits used.",
      "The maximum wait time of 1000000 has been exceeded.",
      "A loop count of zero is invalid.",
      "The maximum loop count of 1000000 has been exceeded.",
      "Invalid register number specified.",
  };
  if (std::find(std::begin(fixed), std::end(fixed), msg) != std::end(fixed)) {
    return true;
  }
  const std::string_view m = msg;
  // Only prefix and suffix are checked, because the quoted part between them comes from the
  // script.
  return (m.starts_with("Commands can not begin with the character '") && m.ends_with("'.")) ||
         (m.starts_with("The command '") && m.ends_with("' is unknown and invalid."));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char *>(data), size);
  const kv::CompileResult r = kv::CompileScript(script);
  const auto length = static_cast<std::int32_t>(size);
  // The position runs from 0 to one past the script's length plus one; 0 is used when there is no
  // position.
  check(r.errorPos >= 0 && r.errorPos <= length + 1);
  const kv::TextLocation where = kv::ErrorLocation(script, r.errorPos);
  check((r.errorPos == 0) == (where.line == 0));
  check(r.ok == r.errorMsg.empty());

  if (!r.ok) {
    check(knownMessage(r.errorMsg));
    return 0;
  }
  check(r.errorPos == 0);
  check(!r.sequencerText.empty());
  // Nothing that separates or comments in a script reaches the instrument.
  check(r.sequencerText.find_first_of(" \t\r\n;") == std::string::npos);
  // A '#' or '>' anywhere in the script counts as raw text, which may put any character in the
  // output, so the character checks are skipped.
  const bool hasRaw = script.find_first_of("#>") != std::string_view::npos;
  if (!hasRaw) {
    // Without raw commands only the compiler's own pieces and typed values appear.
    check(r.sequencerText.find_first_not_of("0123456789>#=(),:-.+&|^~") == std::string::npos);
    // Each "#6(5," in the output must be matched by a "#6(6):", counted the same overlapping way.
    check(count(r.sequencerText, "#6(5,") == count(r.sequencerText, "#6(6):"));
  }
  // The same script always gives the same result.
  const kv::CompileResult again = kv::CompileScript(script);
  check(again.sequencerText == r.sequencerText && again.name == r.name);
  return 0;
}
