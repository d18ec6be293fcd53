// capture: arm and/or download a waveform capture as CSV.
#include "app/registers/CaptureData.h"
#include "app/registers/modApiRingGenerator.h"
#include "cli/CliSession.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/Interrupts.h"
#include "cli/JsonWriter.h"
#include "cli/OutputFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace kvcli {

namespace {

// Arms and/or downloads one waveform capture and writes it as CSV. runCapture validates every
// option before CliSession connects, so a usage error never reaches the instrument. With --arm it
// sets single-capture run mode and polls the capture state until it is complete; while it waits,
// an interrupt cleanup set on the session puts the run mode back to 0. The download is turned into
// CSV by csvText and handed whole to writeOutputFile. With --out, a summary of the capture
// (trigger time, minimum and maximum readings) follows on standard output, as text lines or as one
// JSON object.
constexpr std::string_view kHelp =
    R"(Usage: kv5220 capture [--number N] [--arm] [--timeout S] [--out FILE.csv] [--json]

Downloads a waveform capture and writes it as CSV: a header row
"time_s,volts,milliamps", then one row per sample (time from the start of
the capture).

  --arm          arm a single capture with the instrument's capture settings
                 and wait until it is complete, then download it
  --number N     the capture to download (1 to 255); default: the newest
  --timeout S    seconds to wait for an armed capture (default 10)
  --out FILE     write the CSV to FILE and print a summary; default (or
                 "-"): standard output. A file is replaced whole once the
                 download succeeded (through a link, the file it names); a
                 FIFO or a device is written as it stands; a directory is
                 refused

With --json (needs --out) the summary is one object:
  {"capture", "samples", "sample_rate_ksps", "trigger_source",
   "trigger_position", "trigger_time_s", "low_range", "volts_min",
   "volts_max", "milliamps_min", "milliamps_max", "out"}
)";

// Names the state numbers GetCaptureStatus reports, for the timeout message only; the polling loop
// acts on 4 (complete) and 0 (stopped), and any other number is waited on.
const char *captureStateName(std::int32_t state) {
  switch (state) {
  case 0:
    return "stopped";
  case 1:
    return "arming";
  case 2:
    return "waiting for the trigger";
  case 3:
    return "acquiring";
  case 4:
    return "complete";
  default:
    return "unknown";
  }
}

// SampleRate is in kS/s, so rate is samples per second: at 250 kS/s, sample 5 stands at 5 / 250000
// = 2e-05 s. Only the first SampleCount entries of Volts and Milliamps are read; a count of 0
// gives the header row alone.
std::string csvText(const kv::CaptureData &c) {
  std::string out = "time_s,volts,milliamps\n";
  const double rate = static_cast<double>(c.SampleRate) * 1000.0;
  for (std::int32_t i = 0; i < c.SampleCount; ++i) {
    // A capture that names no sample rate has no time axis.
    if (rate > 0) {
      out += numberText(i / rate);
    }
    out += ',';
    out += numberText(c.Volts[static_cast<std::size_t>(i)]);
    out += ',';
    out += numberText(c.Milliamps[static_cast<std::size_t>(i)]);
    out += '\n';
  }
  return out;
}

} // namespace

// Usage errors return through usageError, failed instrument calls through reportFailure, Ctrl-C
// while waiting through stopForInterrupt; a stopped, late or missing capture and failed output
// give kExitFailed.
int runCapture(const GlobalOptions &global, const Args &args) {
  static constexpr OptionSpec kSpecs[] = {
      {"--number", true}, {"--arm", false}, {"--timeout", true}, {"--out", true}};
  SubcommandArgs parsed;
  std::string error;
  if (!parseSubcommandArgs(args, kSpecs, parsed, error)) {
    return usageError("capture", error);
  }
  if (parsed.help) {
    return printHelp(kHelp);
  }
  if (!parsed.positionals.empty()) {
    return usageError("capture", "unexpected argument '" + parsed.positionals.front() + "'");
  }
  // 0 means no --number was given, since a valid number is 1 to 255; it is replaced below by the
  // newest capture.
  std::int64_t number = 0;
  if (const std::string *s = parsed.value("--number");
      s != nullptr && !integerArgument("--number", *s, 1, 255, number, error)) {
    return usageError("capture", error);
  }
  // With a timeout of 0, the deadline has already passed at the first round, so exactly one state
  // read decides between complete, stopped and timed out.
  double timeout = 10;
  if (const std::string *s = parsed.value("--timeout");
      s != nullptr && !numberArgument("--timeout", *s, 0, 3600, timeout, error)) {
    return usageError("capture", error);
  }
  const std::string *out = parsed.value("--out");
  // An empty --out is refused; only "-" stands for standard output.
  if (out != nullptr && out->empty()) {
    return usageError("capture", "--out needs a file name");
  }
  if (out != nullptr && *out == "-") {
    out = nullptr; // standard output, as without --out
  }
  // Without a file, standard output carries the CSV itself, so a JSON summary there would mix with
  // it.
  if (global.json && out == nullptr) {
    return usageError("capture", "--json prints a summary; give the CSV a file with --out");
  }
  if (out != nullptr && !checkOutputTarget(*out, error)) {
    return usageError("capture", error);
  }
  const bool arm = parsed.has("--arm");

  CliSession session(global);
  if (const int status = session.connect(); status != kExitOk) {
    return status;
  }
  kv::ApiSystem &api = session.api();
  const std::int32_t id = session.deviceId();
  std::int32_t current = 0, state = 0;
  // Run mode 1 arms a single capture; from here on an interrupt runs the cleanup, which sets mode
  // 0.
  if (arm) {
    if (const auto r = kv::SetCaptureRunMode(api, id, 1); r != 0) {
      return session.reportFailure("arming a single capture (DO 51 (1, 1))", r);
    }
    session.setInterruptCleanup([&api, id] {
      kv::SetCaptureRunMode(api, id, 0);
      return std::string("capture stopped");
    });
    // The steady clock keeps the deadline unaffected by changes to the wall clock; a fractional
    // timeout such as 2.5 s stays a double duration.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    // Each round reads the state before checking the deadline, so a capture that completes just as
    // time runs out still counts; between rounds it waits 100 ms.
    for (;;) {
      if (const auto r = kv::GetCaptureStatus(api, id, current, state); r != 0) {
        return session.reportFailure("reading the capture state (GET 52)", r);
      }
      if (state == 4) {
        break;
      }
      if (state == 0) {
        emitError("the capture stopped before it was complete");
        return kExitFailed;
      }
      if (std::chrono::steady_clock::now() >= until) {
        emitError("the capture was not complete within " + numberText(timeout) +
                  " s (state: " + captureStateName(state) + ")");
        return kExitFailed;
      }
      if (waitOrInterrupt(100)) {
        return session.stopForInterrupt();
      }
    }
  } else if (number == 0) {
    if (const auto r = kv::GetCaptureStatus(api, id, current, state); r != 0) {
      return session.reportFailure("reading the capture state (GET 52)", r);
    }
  }
  // After --arm, current holds the number the completed capture reported, unless --number chose
  // another.
  if (number == 0) {
    number = current;
  }
  if (number == 0) {
    emitError("the instrument holds no capture yet; arm one with --arm");
    return kExitFailed;
  }
  kv::CaptureData capture;
  if (const auto r = kv::DownloadCapture(api, id, static_cast<double>(number), capture); r != 0) {
    return session.reportFailure("downloading capture #" + std::to_string(number) + " (DO 52)", r);
  }
  // The data block has been taken; the buffer would otherwise keep it for the whole run.
  api.ClearAsync(id);
  const std::string csv = csvText(capture);
  // Without --out the CSV goes to "-", standard output, and nothing else is printed.
  if (!writeOutputFile(out != nullptr ? *out : "-", csv, error)) {
    emitError(error);
    return kExitFailed;
  }
  if (out == nullptr) {
    return kExitOk;
  }
  // With n of 0, minmax_element returns end iterators; they are not dereferenced, because every
  // minimum and maximum then falls back to 0.
  const auto n = static_cast<std::ptrdiff_t>(capture.SampleCount);
  const auto vMinMax = std::minmax_element(capture.Volts.begin(), capture.Volts.begin() + n);
  const auto iMinMax = std::minmax_element(capture.Milliamps.begin(), capture.Milliamps.begin() + n);
  const double vMin = n > 0 ? *vMinMax.first : 0, vMax = n > 0 ? *vMinMax.second : 0;
  const double iMin = n > 0 ? *iMinMax.first : 0, iMax = n > 0 ? *iMinMax.second : 0;
  const double rate = capture.SampleRate * 1000.0;
  // Trigger position over samples per second: sample 500 at 250 kS/s gives 500 / 250000 = 0.002 s;
  // with no rate the time is NaN.
  const double triggerTime = rate > 0 ? capture.TriggerPosition / rate : std::nan("");
  if (global.json) {
    return emitLine(JsonObject()
                        .integer("capture", capture.CaptureNumber)
                        .integer("samples", capture.SampleCount)
                        .integer("sample_rate_ksps", capture.SampleRate)
                        .integer("trigger_source", capture.TriggerSource)
                        .integer("trigger_position", capture.TriggerPosition)
                        .number("trigger_time_s", triggerTime)
                        .boolean("low_range", capture.LowRange)
                        .number("volts_min", vMin)
                        .number("volts_max", vMax)
                        .number("milliamps_min", iMin)
                        .number("milliamps_max", iMax)
                        .text("out", *out)
                        .str())
               ? kExitOk
               : kExitFailed;
  }
  // LowRange changes only this note on the first line; the unit labels stay volts and
  // milliamperes.
  const std::string unitNote = capture.LowRange ? " (low current range)" : "";
  // The three lines are chained with &&, so output stops at the first write that fails.
  const bool ok = emitLine("Capture #" + std::to_string(capture.CaptureNumber) + ": " +
                           std::to_string(capture.SampleCount) + " samples at " +
                           std::to_string(capture.SampleRate) + " kS/s, trigger at sample " +
                           std::to_string(capture.TriggerPosition) + " (" + fixedText(triggerTime, 3) +
                           " s), source " + std::to_string(capture.TriggerSource) + unitNote) &&
                  emitLine("  volts " + fixedText(vMin, 2) + " to " + fixedText(vMax, 2) + ", milliamperes " +
                           fixedText(iMin, 3) + " to " + fixedText(iMax, 3)) &&
                  emitLine("  written to " + *out);
  return ok ? kExitOk : kExitFailed;
}

} // namespace kvcli
