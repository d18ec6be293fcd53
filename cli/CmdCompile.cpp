// compile [FILE|-]: the cadence compiler without an instrument.
#include "app/cadence/modApiSeqCompiler.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "cli/ScriptFile.h"

namespace kvcli {

namespace {

// Compiles a cadence script read by readScript from a file or standard input with CompileScript,
// and needs no instrument session. On failure, ErrorLocation turns the compiler's position into a
// line and column, used both in the JSON object and in the "FILE:LINE:COLUMN: error:" line. Text
// output passes every script-derived string through displayScriptText.
constexpr std::string_view kHelp = R"(Usage: kv5220 compile [FILE|-] [--json]

Compiles a cadence script into the instrument's sequencer text. Reads FILE,
or standard input when FILE is "-" or missing. No instrument is needed.

On success prints the cadence name and the sequencer text. On a script error
prints "FILE:LINE:COLUMN: error: MESSAGE" to standard error and exits with 1.

With --json prints one object:
  {"ok": true|false, "name": ..., "text": ..., "error": ...|null,
   "position": n, "line": l|null, "column": c|null}
position is the compiler's 1-based index of the last character it read (0:
no place); line and column are 1-based where that position falls.
)";

} // namespace

// Exit 0 only when the script compiled and the output was written; a compile error gives
// kExitFailed in both output forms.
int runCompile(const GlobalOptions &global, const Args &args) {
  SubcommandArgs parsed;
  std::string error;
  // The empty spec list allows no options of the subcommand's own.
  if (!parseSubcommandArgs(args, {}, parsed, error)) {
    return usageError("compile", error);
  }
  if (parsed.help) {
    return printHelp(kHelp);
  }
  if (parsed.positionals.size() > 1) {
    return usageError("compile", "one script file at most, not " + std::to_string(parsed.positionals.size()));
  }
  const std::string file = parsed.positionals.empty() ? "-" : parsed.positionals.front();
  std::string script;
  bool interrupted = false;
  // readScript sets interrupted so that a read cut short by Ctrl-C exits with kExitInterrupted
  // instead of kExitFailed.
  if (!readScript(file, script, error, global.interrupt, &interrupted)) {
    emitError(error);
    return interrupted ? kExitInterrupted : kExitFailed;
  }
  const kv::CompileResult r = kv::CompileScript(script);
  // ErrorLocation runs only on failure; the output treats a line of 0 or less as no place.
  const kv::TextLocation at = r.ok ? kv::TextLocation{} : kv::ErrorLocation(script, r.errorPos);
  if (global.json) {
    JsonObject o;
    o.boolean("ok", r.ok).text("name", r.name).text("text", r.sequencerText);
    if (r.ok) {
      o.null("error");
    } else {
      o.text("error", r.errorMsg);
    }
    o.integer("position", r.errorPos);
    if (at.line > 0) {
      o.integer("line", at.line).integer("column", at.column);
    } else {
      o.null("line").null("column");
    }
    if (!emitLine(o.str())) {
      return kExitFailed;
    }
    return r.ok ? kExitOk : kExitFailed;
  }
  if (!r.ok) {
    // Without a location the message reads "<stdin>: error: MESSAGE".
    const std::string where = file == "-" ? "<stdin>" : file;
    std::string line = where + ":";
    if (at.line > 0) {
      line += std::to_string(at.line) + ":" + std::to_string(at.column) + ":";
    }
    emitErrorText(line + " error: " + displayScriptText(r.errorMsg) + "\n");
    return kExitFailed;
  }
  const bool ok = emitLine("Name: " + displayScriptText(r.name)) &&
                  emitLine("Text: " + displayScriptText(r.sequencerText));
  return ok ? kExitOk : kExitFailed;
}

} // namespace kvcli
