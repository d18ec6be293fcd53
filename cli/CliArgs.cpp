/*
 * Reads kv5220's command line in two passes. parseCommandLine takes the global options wherever
 * they stand and splits off the sub-command and its remaining words. parseSubcommandArgs then
 * sorts those words against the sub-command's option table. The number readers accept only a whole
 * decimal text, and integerArgument and numberArgument add a range check and an error naming the
 * option. parsePortArgument sorts a --port text into a device path or a port number through the
 * transport's own name parser, so this tool and the program take the same names.
 */
#include "cli/CliArgs.h"

#include "app/diagnostics/ResultCodes.h"
#include "app/transport/NetAddress.h"
#include "app/transport/PortMap.h"
#include "app/transport/modCommTransport.h"
#include "cli/CliText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace kvcli {

namespace {

// A text such as "-5" or "-1e3" is a value, so parseSubcommandArgs keeps it positional instead of
// refusing it as an unknown option.
bool isNegativeNumber(std::string_view text) {
  return text.size() > 1 && text[0] == '-' && parseNumber(text).has_value();
}

std::string quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

} // namespace

bool parseCommandLine(const std::vector<std::string> &args, CommandLine &out, std::string &error) {
  // Each call starts from an empty CommandLine, so nothing from an earlier parse survives a
  // failure or a second call.
  out = CommandLine{};
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (!optionsEnded) {
      // Before the sub-command, "--" is dropped. After it, "--" is passed on in args so that
      // parseSubcommandArgs also ends its options there. Either way, every later word, even
      // "--help", goes to the command or its args.
      if (a == "--") {
        optionsEnded = true;
        if (!out.command.empty()) {
          out.args.push_back(a);
        }
        continue;
      }
      if (a == "--simulate") {
        out.global.simulate = true;
        continue;
      }
      if (a == "--json") {
        out.global.json = true;
        continue;
      }
      if (a == "--verbose" || a == "-v") {
        out.global.verbose = true;
        continue;
      }
      // Both "--port VALUE" and "--port=VALUE" are read, and "--port=" gets the same refusal as a
      // missing value.
      if (a == "--port" || a.rfind("--port=", 0) == 0) {
        if (a == "--port") {
          if (i + 1 >= args.size()) {
            error = "option '--port' needs a value, such as \"COM: 1\", /dev/ttyUSB0 or tcp://HOST:PORT";
            return false;
          }
          out.global.port = args[++i];
        } else {
          out.global.port = a.substr(7);
        }
        if (out.global.port.empty()) {
          error = "option '--port' needs a value, such as \"COM: 1\", /dev/ttyUSB0 or tcp://HOST:PORT";
          return false;
        }
        continue;
      }
      if (a == "--ini" || a.rfind("--ini=", 0) == 0) {
        // A bare "--ini" as the last word leaves ini empty and falls to the empty-name refusal
        // below.
        if (a == "--ini" && i + 1 < args.size()) {
          out.global.ini = args[++i];
        } else if (a != "--ini") {
          out.global.ini = a.substr(6);
        }
        if (out.global.ini.empty()) {
          error = "option '--ini' needs a file name";
          return false;
        }
        continue;
      }
      // --help, --version and the unknown-option check apply only before the sub-command; after
      // it, such words belong to the sub-command's own arguments.
      if (out.command.empty()) {
        if (a == "--help" || a == "-h") {
          out.help = true;
          continue;
        }
        if (a == "--version") {
          out.version = true;
          continue;
        }
        if (a.size() > 1 && a[0] == '-') {
          error = "unknown option " + quoted(a);
          return false;
        }
      }
    }
    if (out.command.empty()) {
      out.command = a;
    } else {
      out.args.push_back(a);
    }
  }
  // Checked after the loop because the two options may come in either order.
  if (out.global.simulate && !out.global.port.empty()) {
    error = "--port and --simulate exclude each other: the simulated instrument brings its own port";
    return false;
  }
  return true;
}

bool parseSubcommandArgs(const std::vector<std::string> &args, std::span<const OptionSpec> specs,
                         SubcommandArgs &out, std::string &error) {
  out = SubcommandArgs{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    if (a == "--") {
      out.positionals.insert(out.positionals.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                             args.end());
      break;
    }
    if (a == "--help" || a == "-h") {
      out.help = true;
      continue;
    }
    // A lone "-" and any word not starting with a dash are positional.
    if (a.size() < 2 || a[0] != '-' || isNegativeNumber(a)) {
      out.positionals.push_back(a);
      continue;
    }
    // For "--count=5" the name is "--count" and the value is "5"; without "=", eq is npos and
    // substr takes the whole word as the name.
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    const auto spec =
        std::find_if(specs.begin(), specs.end(), [&](const OptionSpec &s) { return s.name == name; });
    if (spec == specs.end()) {
      error = "unknown option " + quoted(name);
      return false;
    }
    if (!spec->takesValue) {
      if (eq != std::string::npos) {
        error = "option " + quoted(name) + " takes no value";
        return false;
      }
      out.options[name] = "";
      continue;
    }
    if (eq != std::string::npos) {
      out.options[name] = a.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      // The next word is taken as the value even when it starts with a dash, so "--offset -3"
      // works.
      out.options[name] = args[++i];
    } else {
      error = "option " + quoted(name) + " needs a value";
      return false;
    }
  }
  return true;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
  // One leading "+" is dropped because from_chars accepts only a minus sign.
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
  }
  std::int64_t value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed: "12x" stops at "x" and is refused, as is a value beyond the
  // int64 range.
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> parseNumber(std::string_view text) {
  if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
  }
  // from_chars would take "inf" and "nan", which are no values for an instrument.
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
    return std::nullopt;
  }
  double value = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // A text beyond the double range, such as "1e400", makes from_chars report an error and is
  // refused; isfinite keeps any infinity out.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

bool isSignature(std::string_view text) {
  return text.find_first_not_of("NSB") == std::string_view::npos;
}

bool integerArgument(std::string_view what, std::string_view text, std::int64_t min, std::int64_t max,
                     std::int64_t &out, std::string &error) {
  const auto v = parseInteger(text);
  // The bounds are inclusive: with min 1 and max 20, "20" passes and "21" is refused.
  if (!v || *v < min || *v > max) {
    error = std::string(what) + ": " + quoted(text) + " is not a whole number from " + std::to_string(min) +
            " to " + std::to_string(max);
    return false;
  }
  out = *v;
  return true;
}

bool numberArgument(std::string_view what, std::string_view text, double min, double max, double &out,
                    std::string &error) {
  const auto v = parseNumber(text);
  if (!v || *v < min || *v > max) {
    error = std::string(what) + ": " + quoted(text) + " is not a number from " + numberText(min) + " to " +
            numberText(max);
    return false;
  }
  out = *v;
  return true;
}

bool parsePortArgument(std::string_view text, PortChoice &out, std::string &error) {
  out = PortChoice{};
  // A device path: a node such as /dev/ttyUSB0, or a Windows device name such as \\.\COM25.
  if ((!text.empty() && text[0] == '/') || text.substr(0, 4) == "\\\\.\\") {
    out.devicePath = std::string(text);
    return true;
  }
  // A network serial server is taken as a device path is: a port number is
  // lent to it for the run.
  if (kv::isNetAddressText(text)) {
    std::string why;
    // The address is parsed only to check it; the text itself is kept as the device path.
    if (!kv::parseNetAddress(text, &why)) {
      error = "--port: " + why;
      return false;
    }
    out.devicePath = std::string(text);
    return true;
  }
  // The transport's own rule, so that a name this tool takes is one the
  // program opens, and a name it refuses is one the program refuses.
  std::int32_t number = 0;
  std::string detail;
  const bool named = kv::CommTransport::ParsePortName(std::string(text), number, detail) == kv::rc::Ok;
  // A name the transport parses but whose number lies outside the port map's range is refused as
  // well, though without the parser's detail, which only a failed parse supplies.
  if (!named || number < kv::PortMap::kFirstPort || number > kv::PortMap::kLastPort) {
    error = "--port: " + quoted(text) +
            " is neither a port \"COM: 1\" to \"COM: " + std::to_string(kv::PortMap::kLastPort) +
            "\" (one blank after the colon) nor a device path such as /dev/ttyUSB0 nor a network address "
            "(tcp://HOST:PORT, rfc2217://HOST:PORT)";
    if (!named) {
      error += " (" + detail + ")";
    }
    return false;
  }
  out.number = static_cast<int>(number);
  return true;
}

} // namespace kvcli
