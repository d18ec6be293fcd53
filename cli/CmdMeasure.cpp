// measure: the line's readings, one sample per line, flushed as it goes.
#include "app/registers/MeasureFlags.h"
#include "app/registers/modApiRingGenerator.h"
#include "cli/CliSession.h"
#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/CsvWriter.h"
#include "cli/Interrupts.h"
#include "cli/JsonWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace kvcli {

namespace {

// Takes a run of measurement samples and prints one line per sample as soon as it is read.
// runMeasure reads the measurement settings once to choose the current and resistance units,
// prints a header for table or CSV, and then takes samples on a fixed schedule counted from a
// steady-clock start. Each sample is four reads (voltage, current, resistance, impedance) into a
// Sample. rowValues turns a Sample into JSON-ready values in kFields order, shared by the JSON and
// CSV forms, while tableRow formats table rows from the Sample directly. A failed write ends the
// loop.
constexpr std::string_view kHelp =
    R"(Usage: kv5220 measure [--count N] [--interval MS] [--format table|csv|json]
                      [--average]

Reads line voltage, loop current, dc resistance and ac impedance with their
flags, one sample per line, each line written as soon as it is read.

  --count N        samples to take (default 1; 0: until Ctrl-C)
  --interval MS    milliseconds from one sample to the next (default 1000)
  --format F       table (default; json with the global --json), csv, json
  --average        the instrument's averaged readings instead of the
                   instantaneous ones

Ctrl-C ends the run between samples: exit status 0 with --count 0, else 130.

Fields of csv (with a header row) and json (one object per line), in order:
  time (Unix seconds, UTC), elapsed_s,
  voltage_dc_v, voltage_ac_v, voltage_flags, voltage_out_of_range,
  current_dc, current_ac, current_unit (mA, or uA in the low current range),
  current_flags, current_out_of_range,
  resistance, resistance_unit (kohm, or Mohm in the low current range),
  resistance_flags, resistance_invalid, resistance_no_new_value,
  resistance_lower_bound,
  impedance, impedance_unit, phase_deg, impedance_flags, impedance_invalid,
  impedance_no_new_value, impedance_lower_bound, phase_flags, phase_invalid
Flag bits: 2 out of range (voltage, current); 1 and 8 invalid, 4 no new value,
32 lower bound (resistance, impedance); 1, 8 and 16 invalid (phase).
The table marks out of range with "!", a lower bound with ">=", an invalid
value with "n/a" and a value without news with "-".
)";

// time is Unix seconds and elapsed is seconds since the start, both rounded to milliseconds; each
// flag word belongs to the readings declared before it.
struct Sample {
  double time = 0, elapsed = 0;
  double vItem0 = 0, vMin = 0, vMax = 0, vDc = 0, vAc = 0;
  std::int32_t vFlags = 0;
  double iItem9 = 0, iMin = 0, iMax = 0, iDc = 0, iAc = 0;
  std::int32_t iFlags = 0;
  double r = 0, rAvg = 0;
  std::int32_t rFlags = 0;
  double z = 0, phase = 0, zAvg = 0, phaseAvg = 0;
  std::int32_t zFlags = 0, phaseFlags = 0;
};

// The names must stay in the same order as the vector rowValues returns, because the JSON loop
// pairs the two by index.
const std::vector<std::string> kFields = {"time",
                                          "elapsed_s",
                                          "voltage_dc_v",
                                          "voltage_ac_v",
                                          "voltage_flags",
                                          "voltage_out_of_range",
                                          "current_dc",
                                          "current_ac",
                                          "current_unit",
                                          "current_flags",
                                          "current_out_of_range",
                                          "resistance",
                                          "resistance_unit",
                                          "resistance_flags",
                                          "resistance_invalid",
                                          "resistance_no_new_value",
                                          "resistance_lower_bound",
                                          "impedance",
                                          "impedance_unit",
                                          "phase_deg",
                                          "impedance_flags",
                                          "impedance_invalid",
                                          "impedance_no_new_value",
                                          "impedance_lower_bound",
                                          "phase_flags",
                                          "phase_invalid"};

// Chosen once from the settings: mA and kohm normally, uA and Mohm in the low current range;
// impedance uses the resistance unit.
struct Units {
  std::string current;
  std::string resistance;
};

std::string boolText(bool b) {
  return b ? "true" : "false";
}

// The values of one row, as JSON values: numbers, texts quoted, booleans.
std::vector<std::string> rowValues(const Sample &s, bool average, const Units &u) {
  // --average switches only resistance, impedance and phase here; voltage and current were already
  // read averaged or instantaneous by their read calls.
  const double r = average ? s.rAvg : s.r;
  const double z = average ? s.zAvg : s.z;
  const double phase = average ? s.phaseAvg : s.phase;
  // The flag words are decoded with the MeasureFlags helpers, while the raw integers are also
  // written into the row.
  const kv::LevelFlags vf = kv::levelFlags(s.vFlags), cf = kv::levelFlags(s.iFlags);
  const kv::ValueFlags rf = kv::valueFlags(s.rFlags), zf = kv::valueFlags(s.zFlags);
  const kv::PhaseFlags pf = kv::phaseFlags(s.phaseFlags);
  return {jsonNumber(s.time),
          jsonNumber(s.elapsed),
          jsonNumber(s.vDc),
          jsonNumber(s.vAc),
          std::to_string(s.vFlags),
          boolText(vf.outOfRange),
          jsonNumber(s.iDc),
          jsonNumber(s.iAc),
          jsonString(u.current),
          std::to_string(s.iFlags),
          boolText(cf.outOfRange),
          jsonNumber(r),
          jsonString(u.resistance),
          std::to_string(s.rFlags),
          boolText(rf.invalid),
          boolText(rf.noNewValue),
          boolText(rf.lowerBound),
          jsonNumber(z),
          jsonString(u.resistance),
          jsonNumber(phase),
          std::to_string(s.zFlags),
          boolText(zf.invalid),
          boolText(zf.noNewValue),
          boolText(zf.lowerBound),
          std::to_string(s.phaseFlags),
          boolText(pf.invalid)};
}

// Right-aligns by inserting spaces in front; text that is already as wide or wider comes back
// unchanged, so a long cell shifts the row instead of being cut.
std::string padLeft(std::string text, std::size_t width) {
  if (text.size() < width) {
    text.insert(0, width - text.size(), ' ');
  }
  return text;
}

// A level cell always ends in one character, "!" when out of range and a space otherwise, so
// flagged and unflagged values stay aligned.
std::string levelCell(double value, int decimals, std::int32_t flags) {
  return fixedText(value, decimals) + (kv::levelFlags(flags).outOfRange ? "!" : " ");
}

// No new value takes precedence over invalid, and both over the number, so flags with both bits
// show "-"; a lower bound gives a cell such as ">=12.345".
std::string valueCell(double value, std::int32_t flags) {
  const kv::ValueFlags f = kv::valueFlags(flags);
  if (f.noNewValue) {
    return "-";
  }
  if (f.invalid) {
    return "n/a";
  }
  return (f.lowerBound ? ">=" : "") + fixedText(value, 3);
}

// The widths match tableRow's padLeft widths one for one: 9, 10, 10, 11, 11, 12, 12, 9.
std::string tableHeader(const Units &u) {
  return padLeft("elapsed", 9) + padLeft("V dc", 10) + padLeft("V rms", 10) + padLeft(u.current + " dc", 11) +
         padLeft(u.current + " rms", 11) + padLeft("R " + u.resistance, 12) +
         padLeft("|Z| " + u.resistance, 12) + padLeft("phase", 9);
}

std::string tableRow(const Sample &s, bool average) {
  const double r = average ? s.rAvg : s.r;
  const double z = average ? s.zAvg : s.z;
  const double phase = average ? s.phaseAvg : s.phase;
  // Phase has its own flag word, and only its invalid bit shows in the table, as "n/a".
  const std::string phaseText = kv::phaseFlags(s.phaseFlags).invalid ? "n/a" : fixedText(phase, 1);
  return padLeft(fixedText(s.elapsed, 3), 9) + padLeft(levelCell(s.vDc, 1, s.vFlags), 10) +
         padLeft(levelCell(s.vAc, 1, s.vFlags), 10) + padLeft(levelCell(s.iDc, 3, s.iFlags), 11) +
         padLeft(levelCell(s.iAc, 3, s.iFlags), 11) + padLeft(valueCell(r, s.rFlags), 12) +
         padLeft(valueCell(z, s.zFlags), 12) + padLeft(phaseText, 9);
}

// JSON texts in a CSV cell lose their quotes; everything else stands as it is.
std::string csvCell(const std::string &json) {
  // A leading quote marks a JSON string; only the outer quotes are removed and escapes inside stay
  // as written, while null becomes an empty cell.
  if (json.size() >= 2 && json.front() == '"') {
    return json.substr(1, json.size() - 2);
  }
  return json == "null" ? "" : json;
}

} // namespace

// Returns kExitOk after a full run and kExitFailed when output fails; on Ctrl-C it returns 0
// without a count and kExitInterrupted with one.
int runMeasure(const GlobalOptions &global, const Args &args) {
  static constexpr OptionSpec kSpecs[] = {
      {"--count", true}, {"--interval", true}, {"--format", true}, {"--average", false}};
  SubcommandArgs parsed;
  std::string error;
  if (!parseSubcommandArgs(args, kSpecs, parsed, error)) {
    return usageError("measure", error);
  }
  if (parsed.help) {
    return printHelp(kHelp);
  }
  if (!parsed.positionals.empty()) {
    return usageError("measure", "unexpected argument '" + parsed.positionals.front() + "'");
  }
  // --count 0 runs until interrupted; otherwise up to 10^9 samples. The interval ranges from 0 to
  // one day in milliseconds.
  std::int64_t count = 1, interval = 1000;
  if (const std::string *s = parsed.value("--count");
      s != nullptr && !integerArgument("--count", *s, 0, 1000000000, count, error)) {
    return usageError("measure", error);
  }
  if (const std::string *s = parsed.value("--interval");
      s != nullptr && !integerArgument("--interval", *s, 0, 86400000, interval, error)) {
    return usageError("measure", error);
  }
  // The global --json changes only the default; an explicit --format takes precedence.
  std::string format = global.json ? "json" : "table";
  if (const std::string *s = parsed.value("--format")) {
    if (*s != "table" && *s != "csv" && *s != "json") {
      return usageError("measure", "--format: '" + *s + "' is not one of table, csv, json");
    }
    format = *s;
  }
  const bool average = parsed.has("--average");

  CliSession session(global);
  if (const int status = session.connect(); status != kExitOk) {
    return status;
  }
  kv::ApiSystem &api = session.api();
  const std::int32_t id = session.deviceId();
  double minIntegration = 0, integrationInUse = 0;
  std::int32_t cycles = 0, averaging = 0, lowRange = 0;
  if (const auto r =
          kv::GetMeasurementSettings(api, id, minIntegration, cycles, averaging, integrationInUse, lowRange);
      r != 0) {
    return session.reportFailure("reading the measurement settings (GET 33)", r);
  }
  // Any nonzero lowRange switches both units.
  const Units units{lowRange != 0 ? "uA" : "mA", lowRange != 0 ? "Mohm" : "kohm"};
  bool ok = true;
  if (format == "csv") {
    // The last character of csvRow's output is dropped before emitLine writes the line, here and
    // for every data row below.
    ok = emitLine(csvRow(kFields).substr(0, csvRow(kFields).size() - 1));
  } else if (format == "table") {
    ok = emitLine(tableHeader(units));
  }
  // Sample k is due at start + k * interval, so the time each read takes does not add up: at 1000
  // ms, sample 3 is due 3000 ms after start however long samples 1 and 2 took.
  const auto start = std::chrono::steady_clock::now();
  for (std::int64_t k = 0; ok && (count == 0 || k < count); ++k) {
    if (k > 0) {
      // The product stays well within 64 bits: at most 10^9 times 86400000, about 8.6e16.
      const auto due = start + std::chrono::milliseconds(k * interval);
      const auto wait =
          std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
      // A due time that has already passed gives a wait of 0, so a late sample is taken at once
      // and the later ones catch up.
      if (waitOrInterrupt(static_cast<long>(std::max<std::int64_t>(wait.count(), 0)))) {
        return count == 0 ? kExitOk : kExitInterrupted;
      }
    }
    Sample s;
    s.time = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    s.time = std::round(s.time * 1000.0) / 1000.0;
    // Elapsed seconds rounded to milliseconds: 12.34567 becomes 12346 / 1000 = 12.346.
    s.elapsed =
        std::round(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1000.0) /
        1000.0;
    // The four reads run in order, stop at the first nonzero status, and that status is reported
    // once.
    std::int32_t r = kv::ReadVoltage(api, id, average, s.vItem0, s.vMin, s.vMax, s.vDc, s.vAc, s.vFlags);
    if (r == 0) {
      r = kv::ReadCurrent(api, id, average, s.iItem9, s.iMin, s.iMax, s.iDc, s.iAc, s.iFlags);
    }
    if (r == 0) {
      r = kv::ReadResistance(api, id, s.r, s.rAvg, s.rFlags);
    }
    if (r == 0) {
      r = kv::ReadImpedance(api, id, s.z, s.phase, s.zAvg, s.phaseAvg, s.zFlags, s.phaseFlags);
    }
    if (r != 0) {
      const int status = session.reportFailure("reading the measurements (DO 34)", r);
      // Without a count, Ctrl-C is how a run ends, also in the middle of a sample.
      return status == kExitInterrupted && count == 0 ? kExitOk : status;
    }
    const std::vector<std::string> values = rowValues(s, average, units);
    if (format == "json") {
      JsonObject o;
      for (std::size_t i = 0; i < kFields.size(); ++i) {
        // raw takes each value as already formatted JSON, as rowValues produced it.
        o.raw(kFields[i], values[i]);
      }
      ok = emitLine(o.str());
    } else if (format == "csv") {
      // The CSV cells come from the same JSON values through csvCell, so CSV and JSON carry the
      // same fields.
      std::vector<std::string> cells;
      for (const std::string &v : values) {
        cells.push_back(csvCell(v));
      }
      std::string row = csvRow(cells);
      row.pop_back();
      ok = emitLine(row);
    } else {
      ok = emitLine(tableRow(s, average));
    }
  }
  return ok ? kExitOk : kExitFailed;
}

} // namespace kvcli
