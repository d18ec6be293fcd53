// ports: the serial ports as the program sees them.
#include "app/transport/PortMap.h"
#include "cli/CliSession.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "app/transport/PortDescription.h"

namespace kvcli {

namespace {

// Lists the serial ports the API reports as openable, with each port's device path and mapping
// source from the session's port table and a system description of the device. runPorts only
// prepares the session instead of connecting it, and marks the simulated port in its description.
// Each port gives one line, plain columns or one JSON object. The empty-list message is written
// only in plain form.
constexpr std::string_view kHelp = R"(Usage: kv5220 ports [--json]

Lists the ports "COM: 1" to "COM: 20" that can be opened now, each with its
device node, where that mapping comes from (override, environment, INI,
default) and a description where the system gives one. A port number maps to
a device through KV5220_PORT_<n> (set but empty: no device), then the "Ports"
section of the program's INI file, then the serial devices present in /dev
(USB adapters first; the machine's console and the ttyS numbers with no UART
behind them are left out). With --simulate the simulated instrument takes a
free number. A port held by another program, or the terminal kv5220 runs in,
is not listed. Each port is opened and closed again without changing its
settings; on Linux opening raises its DTR and RTS lines.

With --json prints one object per port:
  {"port": "COM: n", "device": ..., "source": ..., "description": ...}
)";

} // namespace

int runPorts(const GlobalOptions &global, const Args &args) {
  SubcommandArgs parsed;
  std::string error;
  if (!parseSubcommandArgs(args, {}, parsed, error)) {
    return usageError("ports", error);
  }
  if (parsed.help) {
    return printHelp(kHelp);
  }
  if (!parsed.positionals.empty()) {
    return usageError("ports", "unexpected argument '" + parsed.positionals.front() + "'");
  }
  CliSession session(global);
  if (const int status = session.prepare(); status != kExitOk) {
    return status;
  }
  std::vector<std::string> names;
  session.api().ListPorts(names);
  const kv::PortMap::Table table = session.ports().table();
  for (const std::string &name : names) {
    PortChoice choice;
    std::string ignored;
    // Turns a name such as "COM: 3" back into its number for the table lookups; the error text is
    // not used.
    parsePortArgument(name, choice, ignored);
    const std::string &path = table.devicePath(choice.number);
    std::string description = kv::describeSerialDevice(path);
    if (choice.number == session.simulatedPort()) {
      description = "simulated KV-5220 (" + description + ")";
    }
    const std::string &source = table.source(choice.number);
    std::string line;
    if (global.json) {
      line = JsonObject()
                 .text("port", name)
                 .text("device", path)
                 .text("source", source)
                 .text("description", description)
                 .str();
    } else {
      line = name;
      // The name is padded to at least 8 columns with at least 2 spaces after it: "COM: 3" (6
      // characters) becomes 8 wide, "COM: 12" 9. The description starts at column 24, or 2 spaces
      // after a longer path.
      line.resize(std::max<std::size_t>(line.size() + 2, 8), ' ');
      line += path;
      if (!description.empty()) {
        line.resize(std::max<std::size_t>(line.size() + 2, 24), ' ');
        line += description;
      }
    }
    if (!emitLine(line)) {
      return kExitFailed;
    }
  }
  // With --json an empty list prints nothing at all; the exit status is 0 either way.
  if (names.empty() && !global.json) {
    emitErrorText("No serial port can be opened now.\n");
  }
  return kExitOk;
}

} // namespace kvcli
