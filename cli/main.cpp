// kv5220: the command-line tool for the KV-5220 on the same core as Kv5220Ctl.
#include "cli/CliArgs.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/Interrupts.h"
#include "cli/SystemIo.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvcli {

namespace {

constexpr std::string_view kVersion = "kv5220 " KV_VERSION_TEXT;

constexpr std::string_view kHelp = R"(Usage: kv5220 [GLOBAL OPTIONS] COMMAND [ARGS]

Drives a KV-5220 ringing-signal generator from the command line.

Commands:
  ports                  list the serial ports that can be opened
  identify               identity, serial number, versions and dates
  get REG [SIGNATURE]    one GET transaction; prints the response values
  set REG [OP] VALUE...  one SET transaction
  do REG [VALUE...] [SIGNATURE]
                         one DO transaction; prints the response values
  compile [FILE|-]       compile a cadence script (no instrument needed)
  ring [--cadence FILE|NAME] [--seconds S]
                         transfer a cadence and start ringing
  stop                   stop ringing
  measure [--count N] [--interval MS] [--format table|csv|json]
                         voltage, current, resistance, impedance
  capture [--number N] [--arm] [--timeout S] [--out FILE.csv]
                         arm and/or download a waveform capture as CSV

Global options (before or after the command):
  --port PORT   "COM: n" (1 to 20), a device path such as /dev/ttyUSB0, or
                a network serial server: tcp://HOST:PORT (raw TCP) or
                rfc2217://HOST:PORT (Telnet with RFC 2217);
                default: the port Kv5220Ctl last used, else the one port
                that is mapped (KV5220_PORT_<n>, INI "Ports") or is a USB
                serial adapter; with none or several, kv5220 lists them
  --simulate    start the simulated instrument in this process and use it
  --ini FILE    the INI file to take port mappings ("Ports": COM1=/dev/...)
                and the saved port ("Connection": PortName) from; default:
                Kv5220Ctl's, ~/.config/Korvella/Kv5220Ctl/Kv5220Ctl.ini
  --json        structured output: one JSON object per line
  --verbose     copy the communication log to standard error
  --help        this text; "kv5220 COMMAND --help" for a command
  --version     the program's version

Exit status: 0 success, 1 the operation failed, 2 bad command line,
3 no instrument could be reached, 130 interrupted.
)";

struct CommandEntry {
  std::string_view name;
  int (*run)(const GlobalOptions &, const Args &);
};

constexpr CommandEntry kCommands[] = {
    {"ports", runPorts},     {"identify", runIdentify}, {"get", runGet},   {"set", runSet},
    {"do", runDo},           {"compile", runCompile},   {"ring", runRing}, {"stop", runStop},
    {"measure", runMeasure}, {"capture", runCapture},
};

} // namespace

int usageError(std::string_view command, const std::string &message) {
  emitErrorText("kv5220 " + std::string(command) + ": " + message + "\nTry 'kv5220 " + std::string(command) +
                " --help'.\n");
  return kExitUsage;
}

int printHelp(std::string_view text) {
  return emitLine(text.substr(0, text.size() - (text.ends_with('\n') ? 1 : 0))) ? kExitOk : kExitFailed;
}

int runMain(const std::vector<std::string> &args, kv::InterruptHandle interrupt) {
  CommandLine line;
  std::string error;
  if (!parseCommandLine(args, line, error)) {
    emitErrorText("kv5220: " + error + "\nTry 'kv5220 --help'.\n");
    return kExitUsage;
  }
  line.global.interrupt = interrupt;
  if (line.help) {
    return printHelp(kHelp);
  }
  if (line.version) {
    return emitLine(kVersion) ? kExitOk : kExitFailed;
  }
  if (line.command.empty()) {
    emitErrorText("kv5220: missing command (ports, identify, get, set, do, compile, ring, stop, measure, "
                  "capture)\nTry 'kv5220 --help'.\n");
    return kExitUsage;
  }
  for (const CommandEntry &c : kCommands) {
    if (c.name == line.command) {
      return c.run(line.global, line.args);
    }
  }
  emitErrorText("kv5220: unknown command '" + line.command + "'\nTry 'kv5220 --help'.\n");
  return kExitUsage;
}

} // namespace kvcli

int main(int argc, char **argv) {
  // Before any thread starts, so that the simulator's thread never takes Ctrl-C.
  kvcli::blockInterrupts();
  kvcli::prepareStandardStreams();
  const kv::InterruptHandle interrupt = kvcli::openInterruptDescriptor();
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = kvcli::runMain(args, interrupt);
  kvcli::closeInterruptDescriptor(interrupt);
  return status;
}
