// ring and stop: a cadence transferred and run the way the generator panel does it.
#include "app/cadence/CadenceLibrary.h"
#include "app/cadence/modApiSeqCompiler.h"
#include "app/registers/CadenceTransfer.h"
#include "app/registers/modApiRingGenerator.h"
#include "cli/CliSession.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/Interrupts.h"
#include "cli/JsonWriter.h"
#include "cli/ScriptFile.h"

#include <cctype>
#include <cmath>
#include <filesystem>

namespace kvcli {

namespace {

constexpr std::string_view kRingHelp = R"(Usage: kv5220 ring [--cadence FILE|NAME] [--seconds S] [--json]

Transfers a cadence to the instrument's sequencer and starts ringing:
stops the sequencer and the generator, sends the sequencer text in chunks of
at most 128 characters, checks that the instrument holds all of it, then runs
the sequencer.

  --cadence FILE|NAME  a cadence script file ("-": standard input), or one of
                       the built-in cadences by name (case ignored):
                       "Continuous", "Single Burst", "Single Ringing",
                       "Double Ringing". Default: Continuous. An existing
                       file wins over a name.
  --seconds S          stop ringing again after S seconds (0 to 86400);
                       without it the instrument keeps ringing ("kv5220 stop"
                       ends it). Ctrl-C during the wait stops ringing too.

With --json prints one object:
  {"cadence": name, "characters": n, "sequencer_state": code,
   "sequencer": "stopped"|"paused"|"running"|..., "generator_state": code,
   "generator": "off"|"active"|"pending off"|"muted"|..., "stopped": true|false}
The states are read right after the start: a cadence without a loop (such as
"Continuous", which only turns the generator on) may already have finished
its sequence and left the generator active.
)";

constexpr std::string_view kStopHelp = R"(Usage: kv5220 stop [--json]

Stops ringing: stops the sequencer and turns the generator off.

With --json prints {"stopped": true}.
)";

// Codes 0 to 2 have names; any other code is shown with "in error" and its number, for the JSON
// "sequencer" field.
std::string sequencerStateName(std::int32_t state) {
  switch (state) {
  case 0:
    return "stopped";
  case 1:
    return "paused";
  case 2:
    return "running";
  default:
    return "in error " + std::to_string(state);
  }
}

// Codes 0 to 3 have names; any other code is shown as its number marked unknown.
std::string generatorStateName(std::int32_t state) {
  switch (state) {
  case 0:
    return "off";
  case 1:
    return "active";
  case 2:
    return "pending off";
  case 3:
    return "muted";
  default:
    return std::to_string(state) + " (unknown)";
  }
}

// Each char is widened to unsigned char before std::toupper, because passing a negative char value
// is undefined behavior.
std::string upperAscii(std::string text) {
  for (char &c : text) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return text;
}

// file is set only for a script file or "-", and name only for a built-in cadence. runRing uses an
// empty file to decide which of the two labels a compile error.
struct CadenceChoice {
  std::string name;
  std::string script;
  std::string file; // empty for a built-in cadence
};

// A file, else a built-in cadence by name; false with a message.
bool chooseCadence(const std::string &choice, kv::InterruptHandle interrupt, CadenceChoice &out, std::string &error,
                   bool &usage, bool &interrupted) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(choice, ec) || choice == "-") {
    out.file = choice;
    usage = false;
    return readScript(choice, out.script, error, interrupt, &interrupted);
  }
  for (const kv::DefaultCadence &d : kv::DefaultCadences()) {
    // Both sides are uppercased, so "double ringing" matches "Double Ringing", and the stored
    // spelling is the one kept.
    if (upperAscii(d.Name) == upperAscii(choice)) {
      out.name = d.Name;
      // As the cadence library keeps it: the NAME line first, then the script.
      kv::clsCadence cadence;
      cadence.Initialize(d.Slot, d.Name, d.Script);
      out.script = cadence.Source();
      return true;
    }
  }
  usage = true;
  error = "--cadence: '" + choice +
          "' is neither a script file nor a built-in cadence (Continuous, Single Burst, Single Ringing, "
          "Double Ringing)";
  return false;
}

} // namespace

int runRing(const GlobalOptions &global, const Args &args) {
  // Both options take a value.
  static constexpr OptionSpec kSpecs[] = {{"--cadence", true}, {"--seconds", true}};
  SubcommandArgs parsed;
  std::string error;
  if (!parseSubcommandArgs(args, kSpecs, parsed, error)) {
    return usageError("ring", error);
  }
  if (parsed.help) {
    return printHelp(kRingHelp);
  }
  if (!parsed.positionals.empty()) {
    return usageError("ring", "unexpected argument '" + parsed.positionals.front() + "'");
  }
  // -1 marks that --seconds was not given; any value that was given lies within 0..86400.
  double seconds = -1;
  if (const std::string *s = parsed.value("--seconds");
      s != nullptr && !numberArgument("--seconds", *s, 0, 86400, seconds, error)) {
    return usageError("ring", error);
  }
  CadenceChoice cadence;
  bool usage = false;
  bool interrupted = false;
  const std::string *choice = parsed.value("--cadence");
  if (!chooseCadence(choice != nullptr ? *choice : "Continuous", global.interrupt, cadence, error, usage,
                     interrupted)) {
    // An unknown name is a usage error; a failed read exits as failed, or as interrupted if
    // readScript reported an interrupt.
    if (usage) {
      return usageError("ring", error);
    }
    emitError(error);
    return interrupted ? kExitInterrupted : kExitFailed;
  }
  // The script is compiled before connecting, so a script error never touches the instrument.
  const kv::CompileResult compiled = kv::CompileScript(cadence.script);
  if (!compiled.ok) {
    // The label is the file path, "<stdin>" for "-", or the built-in name. ":line:column" is added
    // only when the line is above 0, for example ring.txt:3:5: error: ...
    const kv::TextLocation at = kv::ErrorLocation(cadence.script, compiled.errorPos);
    std::string where =
        cadence.file.empty() ? cadence.name : (cadence.file == "-" ? "<stdin>" : cadence.file);
    if (at.line > 0) {
      where += ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
    }
    emitErrorText(where + ": error: " + displayScriptText(compiled.errorMsg) + "\n");
    return kExitFailed;
  }
  const std::string name = compiled.name.empty() ? cadence.name : compiled.name;

  CliSession session(global);
  if (const int status = session.connect(); status != kExitOk) {
    return status;
  }
  kv::ApiSystem &api = session.api();
  const std::int32_t id = session.deviceId();
  // The transfer stops the generator first, so from here on an interrupt stops it too.
  session.setInterruptCleanup([&api, id] {
    kv::SetState(api, id, false);
    return std::string("ringing stopped");
  });
  // When the transfer is incomplete, a nonzero result is reported with its code. A zero result
  // drops the queued errors and prints the transfer's own message instead.
  const kv::SequenceTransfer transfer = kv::LoadSequence(api, id, compiled.sequencerText);
  if (!transfer.complete) {
    if (transfer.result != 0) {
      return session.reportFailure("transferring the cadence", transfer.result);
    }
    session.takeErrors();
    emitError(transfer.message);
    return kExitFailed;
  }
  if (const std::int32_t r = kv::SetState(api, id, true); r != 0) {
    return session.reportFailure("starting the sequencer", r);
  }
  std::int32_t seqState = 0, position = 0, genState = 0;
  bool clip = false, lowVoltage = false, off = false;
  // The return codes of both state reads are ignored. The interrupt check passes Ok, so only a
  // pending interrupt leads to stopForInterrupt.
  kv::GetSequencerState(api, id, seqState, position);
  kv::GetGeneratorState(api, id, genState, clip, lowVoltage, off);
  if (session.isInterrupt(kv::rc::Ok)) {
    return session.stopForInterrupt();
  }
  if (!global.json) {
    emitLine(
        "Ringing \"" + displayScriptText(name) + "\" (" + std::to_string(transfer.sent) +
        " characters of sequencer text; " +
        (seqState == 2 ? std::string("sequencer running") : "sequencer state " + std::to_string(seqState)) +
        ").");
  }
  bool stopped = false;
  bool wasInterrupted = false;
  // The wait lasts seconds × 1000 rounded, so 2.5 gives 2500 ms. Whether the timeout or an
  // interrupt ends it, the sequencer is stopped, and stopped is set once that succeeds.
  if (seconds >= 0) {
    wasInterrupted = waitOrInterrupt(std::lround(seconds * 1000.0));
    const std::int32_t r = kv::SetState(api, id, false);
    if (r != 0) {
      return session.reportFailure("stopping the sequencer", r);
    }
    stopped = true;
    if (!global.json) {
      emitLine(wasInterrupted ? "Interrupted: ringing stopped."
                              : "Stopped after " + numberText(seconds) + " s.");
    }
  }
  if (!stopped && global.simulate) {
    emitErrorText("kv5220: note: the simulated instrument stops ringing when kv5220 ends; use --seconds to "
                  "let it ring for a while.\n");
  }
  if (global.json) {
    emitLine(JsonObject()
                 .text("cadence", name)
                 .integer("characters", transfer.sent)
                 .integer("sequencer_state", seqState)
                 .text("sequencer", sequencerStateName(seqState))
                 .integer("generator_state", genState)
                 .text("generator", generatorStateName(genState))
                 .boolean("stopped", stopped)
                 .str());
  }
  // An interrupted wait exits as interrupted even though ringing was stopped successfully.
  return wasInterrupted ? kExitInterrupted : kExitOk;
}

// One SetState(false) call stops the sequencer. The exit status also reflects whether the
// confirmation line could be written.
int runStop(const GlobalOptions &global, const Args &args) {
  SubcommandArgs parsed;
  std::string error;
  if (!parseSubcommandArgs(args, {}, parsed, error)) {
    return usageError("stop", error);
  }
  if (parsed.help) {
    return printHelp(kStopHelp);
  }
  if (!parsed.positionals.empty()) {
    return usageError("stop", "unexpected argument '" + parsed.positionals.front() + "'");
  }
  CliSession session(global);
  if (const int status = session.connect(); status != kExitOk) {
    return status;
  }
  if (const std::int32_t r = kv::SetState(session.api(), session.deviceId(), false); r != 0) {
    return session.reportFailure("stopping the sequencer", r);
  }
  return emitLine(global.json ? JsonObject().boolean("stopped", true).str() : "Stopped.") ? kExitOk
                                                                                          : kExitFailed;
}

} // namespace kvcli
