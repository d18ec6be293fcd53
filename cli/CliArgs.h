// The command line of kv5220: global options, the sub-command and its own
// options, and strict readers for the values given there. Every refusal names
// the argument it refuses.
#pragma once

#include "app/transport/SerialDevice.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kvcli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;       // the operation failed (instrument, file, script)
inline constexpr int kExitUsage = 2;        // the command line is wrong
inline constexpr int kExitNoInstrument = 3; // no connection to an instrument could be made
inline constexpr int kExitInterrupted = 130;

struct GlobalOptions {
  std::string port; // "COM: n" or a device path; empty: the saved or only candidate port
  std::string ini;  // the program's INI file; empty: the one in the configuration folder
  bool simulate = false;
  bool json = false;
  bool verbose = false;
  // Not an option: pending while Ctrl-C or a termination request waits
  // (openInterruptDescriptor); kv::kNoInterrupt when there is none.
  kv::InterruptHandle interrupt = kv::kNoInterrupt;
};

struct CommandLine {
  GlobalOptions global;
  bool help = false;
  bool version = false;
  std::string command;           // empty when none was given
  std::vector<std::string> args; // what follows the sub-command, global options taken out
};

// Global options may stand before or after the sub-command; "--" ends them.
bool parseCommandLine(const std::vector<std::string> &args, CommandLine &out, std::string &error);

struct OptionSpec {
  std::string_view name; // "--count"
  bool takesValue;
};

struct SubcommandArgs {
  bool help = false;
  std::map<std::string, std::string, std::less<>> options; // by name, the last one given wins
  std::vector<std::string> positionals;

  bool has(std::string_view name) const { return options.find(name) != options.end(); }
  const std::string *value(std::string_view name) const {
    const auto it = options.find(name);
    return it == options.end() ? nullptr : &it->second;
  }
};

// Splits a sub-command's arguments: "--name value", "--name=value", "-h",
// "--help", "--" (everything after it is positional). A negative number is a
// positional argument, not an option.
bool parseSubcommandArgs(const std::vector<std::string> &args, std::span<const OptionSpec> specs,
                         SubcommandArgs &out, std::string &error);

// A decimal whole number, optional sign, nothing else around it.
std::optional<std::int64_t> parseInteger(std::string_view text);
// A finite decimal number ("." for decimals, optional exponent), nothing else around it.
std::optional<double> parseNumber(std::string_view text);
// "N", "S" and "B" only (empty included).
bool isSignature(std::string_view text);

// Reads an option's whole number in [min, max]; on refusal `error` names the
// option, the text and the range.
bool integerArgument(std::string_view what, std::string_view text, std::int64_t min, std::int64_t max,
                     std::int64_t &out, std::string &error);
bool numberArgument(std::string_view what, std::string_view text, double min, double max, double &out,
                    std::string &error);

// A port name as the transport takes it ("COM: n", n from 1 to 20; the prefix
// in any case, anything after a further blank ignored), or a device path (a
// text starting with "/"). False with a message otherwise.
struct PortChoice {
  int number = 0;         // 1..20 when a port number was given
  std::string devicePath; // when a device path or a network address was given
};
bool parsePortArgument(std::string_view text, PortChoice &out, std::string &error);

} // namespace kvcli
