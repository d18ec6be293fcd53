// get, set, do: one raw register transaction.
#include "app/diagnostics/ResultCodes.h"
#include "app/protocol/ParameterList.h"
#include "app/protocol/PendingFrame.h"
#include "cli/CliSession.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"

#include <variant>

namespace kvcli {

namespace {

// Both bounds are 64-bit so that integerArgument can check them. 65535 fits in int32, so the
// narrowing in parseRegister is exact.
constexpr std::int64_t kFirstRegister = 1;
constexpr std::int64_t kLastRegister = 65535;

// This text is appended to all three help texts. It describes the value parsing that valueInput
// and runDo carry out.
constexpr std::string_view kValueRules = R"(
A VALUE that reads as a decimal number ("25", "-48.4", "1e3") is sent as a
number; anything else as a text. Put "'" in front to send a number-like
value as a text ('25 sends the text "25"); "--" ends the options, so that a
value may start with "-". SIGNATURE is the expected response signature, one
letter per value: N number, S text, B byte block; the response must begin
with it (default: anything). Texts travel in the instrument's Latin-1: on a
UTF-8 terminal typed texts are converted to it and received texts shown in
UTF-8 (--json gives them as \u00XX escapes).

Prints the response values one per line (byte blocks in hex). On failure
prints the result code, its text and the queued error details to standard
error and exits with 1.

With --json prints one object:
  {"result": code, "description": text, "signature": "NN...",
   "values": [...], "details": [lines]}
)";

const std::string kGetHelp = std::string(R"(Usage: kv5220 get REG [SIGNATURE] [--json]

Sends GET REG (register 1 to 65535) and prints the response.
)") + std::string(kValueRules);

const std::string kSetHelp = std::string(R"(Usage: kv5220 set REG [OP] VALUE... [--json]

Sends SET REG with the operator OP (=, +=, -=, &=, |=, ^=, ~=; default =) and
one to seven values.
)") + std::string(kValueRules);

const std::string kDoHelp = std::string(R"(Usage: kv5220 do REG [VALUE...] [SIGNATURE] [--json]

Sends DO REG with up to seven values and prints the response. A last
argument made only of the letters N, S and B is the SIGNATURE; write a text
value of that form as 'NS.
)") + std::string(kValueRules);

// integerArgument does the range check against 1..65535 and writes the message. reg is assigned
// only on success, so "70000" or "0" leaves it untouched.
bool parseRegister(const std::string &text, std::int32_t &reg, std::string &error) {
  std::int64_t value = 0;
  if (!integerArgument("register", text, kFirstRegister, kLastRegister, value, error)) {
    return false;
  }
  reg = static_cast<std::int32_t>(value);
  return true;
}

// Accepts a string that isSignature approves and that has at most kMaxValues letters. The error
// names the offending signature.
bool checkSignature(const std::string &signature, std::string &error) {
  if (isSignature(signature) && signature.size() <= static_cast<std::size_t>(kv::ParameterList::kMaxValues)) {
    return true;
  }
  error = "signature '" + signature + "' must be at most " + std::to_string(kv::ParameterList::kMaxValues) +
          " of the letters N, S and B";
  return false;
}

// Tries each operator from 0 up to Invert in turn by comparing its text, so SetOperator must be
// contiguous from 0 with Invert last. On no match op is unchanged. In "set 5 25" the "25" is then
// a value, while in "set 5 = 25" the "=" is taken as the operator, so a value "=" must be written
// '=.
bool parseSetOperator(const std::string &text, kv::SetOperator &op) {
  for (int i = 0; i <= static_cast<int>(kv::SetOperator::Invert); ++i) {
    if (kv::setOperatorText(static_cast<kv::SetOperator>(i)) == text) {
      op = static_cast<kv::SetOperator>(i);
      return true;
    }
  }
  return false;
}

// A number, or the text in the instrument's Latin-1; false for a text it cannot take.
bool valueInput(const std::string &text, kv::ParameterInput &input, std::string &error) {
  // The number parse is skipped only when a leading quote is present. Any text that fails the
  // number parse falls through and is sent as a text.
  if (text.empty() || text[0] != '\'') {
    if (const auto number = parseNumber(text)) {
      input = kv::ParameterInput(*number);
      return true;
    }
  }
  // Exactly one leading quote is removed: '25 sends "25", ''x sends "'x", and abc is sent as it
  // is.
  const std::string typed = !text.empty() && text[0] == '\'' ? text.substr(1) : text;
  std::string latin1;
  if (!latin1FromTerminal(typed, latin1)) {
    error = "value '" + text + "' holds characters beyond Latin-1, which the instrument cannot take";
    return false;
  }
  input = kv::ParameterInput(latin1);
  return true;
}

// The count is checked before any value is parsed. Parsing stops at the first value that fails,
// with that value's message. params is assigned only when every value parsed.
bool buildValues(const std::vector<std::string> &texts, kv::ParameterList &params, std::string &error) {
  if (texts.size() > static_cast<std::size_t>(kv::ParameterList::kMaxCommandValues)) {
    error = "a command carries at most " + std::to_string(kv::ParameterList::kMaxCommandValues) +
            " values, not " + std::to_string(texts.size());
    return false;
  }
  std::vector<kv::ParameterInput> inputs;
  for (const std::string &t : texts) {
    // The 0 is only a placeholder; valueInput overwrites it on success.
    kv::ParameterInput input(0);
    if (!valueInput(t, input, error)) {
      return false;
    }
    inputs.push_back(input);
  }
  params = kv::MakeParameters(inputs);
  return true;
}

// Writes two uppercase digits per byte, high nibble first, with no separators, so {0x0A, 0xFF}
// becomes "0AFF" and an empty block becomes "".
std::string hexBytes(const std::vector<std::uint8_t> &bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const std::uint8_t b : bytes) {
    out += kHex[b >> 4];
    out += kHex[b & 0x0F];
  }
  return out;
}

// Prints the outcome; the exit status follows the result.
int finish(CliSession &session, const std::string &what, std::int32_t result,
           const kv::ParameterList &response) {
  // An interrupt ends the command through stopForInterrupt before anything is printed or any
  // queued error is drained.
  if (result != kv::rc::Ok && session.isInterrupt(result)) {
    return session.stopForInterrupt();
  }
  std::vector<std::string> texts;
  std::vector<std::string> json;
  // Count is clamped to 0..kMaxValues, so a Count out of that range cannot index past Values.
  const int count = std::clamp(response.Count, 0, kv::ParameterList::kMaxValues);
  if (result == kv::rc::Ok) {
    for (int i = 0; i < count; ++i) {
      const kv::ParameterValue &v = response.Values[static_cast<std::size_t>(i)];
      // A number goes through numberText and jsonNumber; a text through displayText and
      // jsonString; the remaining alternative, a byte block, is printed in hex and given in JSON
      // as a string.
      if (const auto *d = std::get_if<double>(&v)) {
        texts.push_back(numberText(*d));
        json.push_back(jsonNumber(*d));
      } else if (const auto *s = std::get_if<std::string>(&v)) {
        texts.push_back(displayText(*s));
        json.push_back(jsonString(*s));
      } else {
        const std::string hex = hexBytes(std::get<std::vector<std::uint8_t>>(v));
        texts.push_back(hex);
        json.push_back(jsonString(hex));
      }
    }
  }
  // takeErrors drains the queued error lines into details even when the result is Ok. The exit
  // status is Ok only if the result was Ok and the line was actually written.
  if (session.options().json) {
    std::vector<std::string> details;
    for (const QueuedError &e : session.takeErrors()) {
      details.insert(details.end(), e.lines.begin(), e.lines.end());
    }
    const bool ok = emitLine(JsonObject()
                                 .integer("result", result)
                                 .text("description", kv::DescribeResult(result))
                                 .text("signature", result == kv::rc::Ok ? response.Signature : "")
                                 .raw("values", jsonArray(json))
                                 .raw("details", jsonStringArray(details))
                                 .str());
    return result == kv::rc::Ok && ok ? kExitOk : kExitFailed;
  }
  // On failure in text mode, reportFailure prints the failure and supplies the exit status; no
  // value lines are printed.
  if (result != kv::rc::Ok) {
    return session.reportFailure(what, result);
  }
  // Output stops at the first failed write, for example a closed pipe, and the command exits as
  // failed.
  for (const std::string &t : texts) {
    if (!emitLine(t)) {
      return kExitFailed;
    }
  }
  return kExitOk;
}

} // namespace

// Arguments are checked in this order: options, help, number of positionals (1 or 2), register,
// then signature. All of this happens before a session is created, so a usage error never
// connects.
int runGet(const GlobalOptions &global, const Args &args) {
  SubcommandArgs parsed;
  std::string error;
  if (!parseSubcommandArgs(args, {}, parsed, error)) {
    return usageError("get", error);
  }
  if (parsed.help) {
    return printHelp(kGetHelp);
  }
  const auto &pos = parsed.positionals;
  if (pos.empty()) {
    return usageError("get", "missing REG, the register number");
  }
  if (pos.size() > 2) {
    return usageError("get", "unexpected argument '" + pos[2] + "'");
  }
  std::int32_t reg = 0;
  if (!parseRegister(pos[0], reg, error)) {
    return usageError("get", error);
  }
  // Without a second positional the signature is "", which the help calls "anything".
  const std::string signature = pos.size() > 1 ? pos[1] : "";
  if (!checkSignature(signature, error)) {
    return usageError("get", error);
  }
  CliSession session(global);
  if (const int status = session.connect(); status != kExitOk) {
    return status;
  }
  kv::ParameterList response;
  const std::int32_t r = session.api().CommandGet(session.deviceId(), true, reg, signature, response);
  return finish(session, "GET " + std::to_string(reg), r, response);
}

// The first positional is the register, then an optional operator, then the values. For "set 100
// += 5 7" this gives register 100, operator +=, and the values 5 and 7.
int runSet(const GlobalOptions &global, const Args &args) {
  SubcommandArgs parsed;
  std::string error;
  if (!parseSubcommandArgs(args, {}, parsed, error)) {
    return usageError("set", error);
  }
  if (parsed.help) {
    return printHelp(kSetHelp);
  }
  std::vector<std::string> pos = parsed.positionals;
  if (pos.empty()) {
    return usageError("set", "missing REG, the register number");
  }
  std::int32_t reg = 0;
  if (!parseRegister(pos[0], reg, error)) {
    return usageError("set", error);
  }
  pos.erase(pos.begin());
  kv::SetOperator op = kv::SetOperator::Assign;
  if (!pos.empty() && parseSetOperator(pos[0], op)) {
    pos.erase(pos.begin());
  }
  if (pos.empty()) {
    return usageError("set", "missing VALUE");
  }
  kv::ParameterList params;
  if (!buildValues(pos, params, error)) {
    return usageError("set", error);
  }
  CliSession session(global);
  if (const int status = session.connect(); status != kExitOk) {
    return status;
  }
  const std::int32_t r = session.api().CommandSet(session.deviceId(), true, reg, op, params);
  // An empty list is passed, so a successful SET prints no value lines.
  return finish(session, "SET " + std::to_string(reg), r, kv::ParameterList{});
}

// The register comes first. A trailing argument that isSignature approves is taken as the
// signature, and every argument in between is a value. "do 7 12 NS" sends 12 and expects "NS"; "do
// 7 'NS" sends the text "NS".
int runDo(const GlobalOptions &global, const Args &args) {
  SubcommandArgs parsed;
  std::string error;
  if (!parseSubcommandArgs(args, {}, parsed, error)) {
    return usageError("do", error);
  }
  if (parsed.help) {
    return printHelp(kDoHelp);
  }
  std::vector<std::string> pos = parsed.positionals;
  if (pos.empty()) {
    return usageError("do", "missing REG, the register number");
  }
  std::int32_t reg = 0;
  if (!parseRegister(pos[0], reg, error)) {
    return usageError("do", error);
  }
  pos.erase(pos.begin());
  std::string signature;
  // An empty last argument is never taken as the signature; it stays among the values.
  if (!pos.empty() && !pos.back().empty() && isSignature(pos.back())) {
    signature = pos.back();
    pos.pop_back();
    // A last argument made of too many signature letters is refused as a usage error rather than
    // being sent as a text.
    if (!checkSignature(signature, error)) {
      return usageError("do", error);
    }
  }
  kv::ParameterList params;
  if (!buildValues(pos, params, error)) {
    return usageError("do", error);
  }
  CliSession session(global);
  if (const int status = session.connect(); status != kExitOk) {
    return status;
  }
  kv::ParameterList response;
  const std::int32_t r = session.api().CommandDo(session.deviceId(), true, reg, params, signature, response);
  return finish(session, "DO " + std::to_string(reg), r, response);
}

} // namespace kvcli
