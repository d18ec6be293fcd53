// kv5220 end to end: every sub-command against its own simulated instrument,
// judged by exit status and output.
#include "cli/RunTool.h"
#include "cli/SimProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using kvtest::linesOf;
using kvtest::runTool;
using kvtest::ToolRun;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// A scratch folder per test.
class TempDir {
public:
  // The folder name joins the process ID with a counter shared by every TempDir in the process, so
  // parallel test processes and several folders in one test never share a path.
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("kv5220-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  // remove_all reports through an error code, so a folder that cannot be removed leaves the
  // destructor quiet instead of throwing.
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Writes the content byte for byte, with no newline translation, and returns the path as a
  // string ready for the command line.
  std::string file(const std::string &name, const std::string &content) const {
    const std::filesystem::path p = path_ / name;
    std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  // Only names a file inside the folder, for outputs that the tool itself must create.
  std::string path(const std::string &name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The value of a JSON field as written (number, true/false, null or a quoted string).
std::string field(const std::string &json, const std::string &name) {
  // A value is one of three things: a quoted string whose backslash escapes may hold quotes, a
  // bracketed list with no ']' inside, or anything up to the next comma or '}'. Only the first
  // match counts. An absent field gives "<missing name>", so a failed comparison shows the name
  // instead of an empty string.
  const std::regex re("\"" + name + "\": (\"(?:[^\"\\\\]|\\\\.)*\"|\\[[^\\]]*\\]|[^,}]+)");
  std::smatch m;
  return std::regex_search(json, m, re) ? m[1].str() : "<missing " + name + ">";
}

std::size_t countOf(const std::string &text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// The top-level help must list each command indented by two blanks, and each command's own --help
// must end with status 0 and begin with its usage line.
TEST(Kv5220Help, EveryCommandHasHelp) {
  const ToolRun top = runTool({"--help"});
  EXPECT_EQ(top.status, 0);
  for (const char *command :
       {"ports", "identify", "get", "set", "do", "compile", "ring", "stop", "measure", "capture"}) {
    EXPECT_THAT(top.out, HasSubstr(std::string("  ") + command)) << command;
    const ToolRun run = runTool({command, "--help"});
    EXPECT_EQ(run.status, 0) << command << run.err;
    EXPECT_THAT(run.out, StartsWith(std::string("Usage: kv5220 ") + command)) << command;
  }
  const ToolRun version = runTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.out, StartsWith("kv5220 "));
}

TEST(Kv5220Identify, ReadsTheSimulatedInstrument) {
  const ToolRun text = runTool({"--simulate", "identify"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_THAT(text.out, HasSubstr("Serial number:       SIM-000001\n"));
  // As the Connection page shows it: the simulated 5220 is 0x1464.
  EXPECT_THAT(text.out, HasSubstr("Product identifier:  1464\n"));
  EXPECT_THAT(text.out, HasSubstr("Unit identifier:     4B56353232300001\n"));
  EXPECT_THAT(text.out, HasSubstr("Birth date:          2024-03-15\n"));

  // Global options may also follow the command.
  const ToolRun json = runTool({"identify", "--json", "--simulate"});
  ASSERT_EQ(json.status, 0) << json.err;
  // The JSON form is exactly one line.
  ASSERT_EQ(linesOf(json.out).size(), 1u);
  EXPECT_EQ(field(json.out, "serial_number"), "\"SIM-000001\"");
  EXPECT_EQ(field(json.out, "product_identifier"), "\"1464\"");
  // The identifier appears only under its full key, and as a quoted string rather than a number.
  EXPECT_EQ(field(json.out, "product_id"), "<missing product_id>");
  EXPECT_EQ(field(json.out, "firmware_version"), "\"2.1.3\"");
  EXPECT_EQ(field(json.out, "calibration_date"), "\"2026-06-01\"");
  EXPECT_THAT(field(json.out, "device"), StartsWith("\"/dev/pts/"));
}

TEST(Kv5220Ports, ListsTheSimulatedInstrumentsPort) {
  const ToolRun text = runTool({"--simulate", "ports"});
  ASSERT_EQ(text.status, 0) << text.err;
  // ECMAScript's ^ matches only at the start of the whole text, so "(^|\n)" lets the pattern find
  // the simulator's row on any line.
  EXPECT_TRUE(
      std::regex_search(text.out, std::regex("(^|\n)COM: [0-9]+ +/dev/pts/[0-9]+ +simulated KV-5220")))
      << text.out;

  const ToolRun json = runTool({"--simulate", "--json", "ports"});
  ASSERT_EQ(json.status, 0) << json.err;
  // Every line must name a "COM: n" port, and at least one must be the simulator's override entry
  // with its pseudo-terminal device.
  bool found = false;
  for (const std::string &line : linesOf(json.out)) {
    EXPECT_THAT(field(line, "port"), StartsWith("\"COM: "));
    if (field(line, "source") == "\"override\"") {
      found = true;
      EXPECT_THAT(field(line, "device"), StartsWith("\"/dev/pts/"));
      EXPECT_THAT(field(line, "description"), HasSubstr("pseudo-terminal"));
    }
  }
  EXPECT_TRUE(found) << json.out;
}

TEST(Kv5220Ports, ADevicePathMapsToAPortNumber) {
  // A pseudo-terminal master stands for an adapter the user names by path: it
  // opens like a serial port, and nothing answers on it.
  const ToolRun ports = runTool({"--port", "/dev/ptmx", "--json", "ports"});
  ASSERT_EQ(ports.status, 0) << ports.err;
  // A path given with --port is listed as an override entry with a port number of its own.
  EXPECT_TRUE(std::regex_search(
      ports.out,
      std::regex("\\{\"port\": \"COM: [0-9]+\", \"device\": \"/dev/ptmx\", \"source\": \"override\"")))
      << ports.out;

  const ToolRun silent = runTool({"--port", "/dev/ptmx", "identify"});
  // The device opens but nothing answers, so identify ends with status 3 and the opening's message
  // carries result 34.
  EXPECT_EQ(silent.status, 3);
  EXPECT_TRUE(
      std::regex_search(silent.err, std::regex("opening COM: [0-9]+ \\(/dev/ptmx\\) failed: result 34 ")))
      << silent.err;
}

TEST(Kv5220Compile, PrintsNameAndSequencerText) {
  const std::string script = "NAME Bench\r\nLoop 2\r\n  On 700 Off 600\r\nLoopEnd\r\n";
  const ToolRun fromStdin = runTool({"compile"}, kvtest::withInput(script));
  ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
  // Standard output holds two lines, the script's name and its sequencer text; the CRLF endings
  // act as plain line breaks.
  EXPECT_EQ(fromStdin.out, "Name: Bench\nText: #6(5,2):>26=1:#6(9,700):>26=0:#6(9,600):#6(6):\n");

  TempDir dir;
  // Options may follow the file name. A successful JSON result carries a null error, line and
  // column, and position 0.
  const ToolRun fromFile = runTool({"compile", dir.file("bench.cad", script), "--json"});
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out,
            "{\"ok\": true, \"name\": \"Bench\", \"text\": "
            "\"#6(5,2):>26=1:#6(9,700):>26=0:#6(9,600):#6(6):\", \"error\": null, \"position\": 0, "
            "\"line\": null, \"column\": null}\n");
}

TEST(Kv5220Compile, ErrorsGiveLineAndColumn) {
  TempDir dir;
  // A Latin-1 name with quotes, as a script from a Windows editor may carry.
  const std::string script = "NAME Gr\xFC\xDF \"A\" B\r\nOn 700\r\n  Of 600\r\n";
  const std::string file = dir.file("bad.cad", script);
  const ToolRun text = runTool({"compile", file});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, "");
  // The text form is file:line:column: error: message. Column 5 is the blank after "Of" in "  Of
  // 600": the blanks are columns 1 and 2, "Of" is columns 3 and 4, and the word ends at 5.
  EXPECT_EQ(text.err, file + ":3:5: error: The command 'Of' is unknown and invalid.\n");

  // "-" names standard input.
  const ToolRun json = runTool({"--json", "compile", "-"}, kvtest::withInput(script));
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(field(json.out, "ok"), "false");
  EXPECT_EQ(field(json.out, "name"), "\"Gr\\u00fc\\u00df \\\"A\\\" B\"");
  EXPECT_EQ(field(json.out, "error"), "\"The command 'Of' is unknown and invalid.\"");
  EXPECT_EQ(field(json.out, "line"), "3");
  EXPECT_EQ(field(json.out, "column"), "5");
  const int position = std::stoi(field(json.out, "position"));
  // The 1-based index of the last character read: the blank that ended the word "Of".
  EXPECT_EQ(position, static_cast<int>(script.find("Of 600")) + 3);

  // An empty script is also an error, with position 0 and a null line, since no character was
  // read.
  const ToolRun empty = runTool({"--json", "compile"}, kvtest::withInput(""));
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(field(empty.out, "position"), "0");
  EXPECT_EQ(field(empty.out, "line"), "null");
}

TEST(Kv5220Raw, GetSetAndDoPrintTheResponse) {
  const ToolRun get = runTool({"--simulate", "get", "21"});
  ASSERT_EQ(get.status, 0) << get.err;
  // A plain get prints the register's value alone.
  EXPECT_EQ(get.out, "20\n");

  const ToolRun getJson = runTool({"--simulate", "--json", "get", "33", "NN"});
  ASSERT_EQ(getJson.status, 0) << getJson.err;
  EXPECT_EQ(field(getJson.out, "result"), "0");
  // The reply's signature comes back with its five values, four commas apart, and details is an
  // empty list on success.
  EXPECT_EQ(field(getJson.out, "signature"), "\"NNNNN\"");
  EXPECT_EQ(countOf(field(getJson.out, "values"), ','), 4u);
  EXPECT_EQ(field(getJson.out, "details"), "[]");

  // A negative value is a value, not an option.
  const ToolRun set = runTool({"--simulate", "--json", "set", "22", "=", "-48.5"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(field(set.out, "result"), "0");
  // A set with "=" before its value answers with result 0 and no values.
  EXPECT_EQ(field(set.out, "values"), "[]");

  const ToolRun doFeed = runTool({"--simulate", "do", "4", "67", "68", "NN"});
  ASSERT_EQ(doFeed.status, 0) << doFeed.err;
  // do prints each value of the reply on a line of its own.
  EXPECT_EQ(doFeed.out, "200\n100\n");

  // A text value: "'" marks it, and the sequencer takes the text.
  const ToolRun text = runTool({"--simulate", "set", "9", "'#6(9,100)"});
  EXPECT_EQ(text.status, 0) << text.err;
}

TEST(Kv5220Raw, FailuresGiveCodeTextAndDetails) {
  // A signature that the reply does not match fails with status 1 and puts the result code and its
  // description on standard error, with nothing on standard output.
  const ToolRun text = runTool({"--simulate", "get", "21", "S"});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, "");
  EXPECT_THAT(text.err, HasSubstr("GET 21 failed: result 51 ("));
  EXPECT_THAT(text.err, HasSubstr("Expecting a command response signature of 'S'"));

  const ToolRun json = runTool({"--simulate", "--json", "do", "4", "9999"});
  EXPECT_EQ(json.status, 1);
  // With --json the failure is still a single line on standard output, carrying the code, its
  // description, and details that name the DO.
  ASSERT_EQ(linesOf(json.out).size(), 1u) << json.out;
  EXPECT_EQ(field(json.out, "result"), "56");
  EXPECT_THAT(field(json.out, "description"), StartsWith("\"The command sent"));
  EXPECT_THAT(field(json.out, "details"), HasSubstr("DO"));
}

TEST(Kv5220Ring, DefaultCadenceRunsAndStops) {
  // The cadence name is matched regardless of case, and --seconds bounds the ringing: one line as
  // it starts and one as it stops.
  const ToolRun run = runTool({"--simulate", "ring", "--cadence", "double ringing", "--seconds", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  EXPECT_THAT(lines[0],
              StartsWith("Ringing \"Double Ringing\" (80 characters of sequencer text; sequencer running"));
  EXPECT_EQ(lines[1], "Stopped after 0.5 s.");

  const ToolRun json = runTool({"--simulate", "--json", "ring", "--cadence", "Single Burst"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(field(json.out, "cadence"), "\"Single Burst\"");
  EXPECT_EQ(field(json.out, "sequencer_state"), "2");
  EXPECT_EQ(field(json.out, "stopped"), "false");

  // stop is a command of its own and prints a single line.
  const ToolRun stop = runTool({"--simulate", "stop"});
  EXPECT_EQ(stop.status, 0) << stop.err;
  EXPECT_EQ(stop.out, "Stopped.\n");
}

TEST(Kv5220Ring, ALongScriptArrivesWholeInChunks) {
  TempDir dir;
  // Twenty On/Off pairs make the sequencer text longer than the three 128-character chunks that
  // the check below requires.
  std::string script = "NAME Long\nLoop\n";
  for (int i = 0; i < 20; ++i) {
    script += "  On " + std::to_string(100 + i) + " Off " + std::to_string(200 + i) + "\n";
  }
  script += "LoopEnd\n";
  const ToolRun run = runTool({"--simulate", "--json", "ring", "--cadence", dir.file("long.cad", script)});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(field(run.out, "cadence"), "\"Long\"");
  // Several 128-character chunks: only "=" then "+=" leaves all of them held.
  EXPECT_GT(std::stoi(field(run.out, "characters")), 3 * 128);
  EXPECT_EQ(field(run.out, "sequencer_state"), "2");
}

TEST(Kv5220Ring, ABadScriptIsNotSent) {
  TempDir dir;
  const std::string file = dir.file("bad.cad", "NAME Bad\nOn 700 Of\n");
  const ToolRun run = runTool({"--simulate", "--verbose", "ring", "--cadence", file});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr(file + ":2:"));
  // No FrameTX in the verbose log shows that the script is compiled and refused before anything
  // goes to the instrument.
  EXPECT_THAT(run.err, Not(HasSubstr("FrameTX")));
}

TEST(Kv5220Ring, CtrlCStopsRinging) {
  const ToolRun run =
      runTool({"--simulate", "--verbose", "ring", "--seconds", "60"}, kvtest::interruptWhen("Ringing"));
  // Interrupted during a 60 s ring, the tool ends with 130 and reports on standard output that the
  // ringing stopped.
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Interrupted: ringing stopped."));
  // The stop after the interrupt: sequencer stopped, generator off.
  const std::size_t interrupted = run.err.rfind("#10(2)");
  ASSERT_NE(interrupted, std::string::npos) << run.err;
  EXPECT_NE(run.err.find("#10(0)", interrupted), std::string::npos);
  EXPECT_NE(run.err.find(">26=0", interrupted), std::string::npos);
}

TEST(Kv5220Measure, CsvHasAHeaderAndOneRowPerSample) {
  const ToolRun run =
      runTool({"--simulate", "measure", "--count", "3", "--interval", "50", "--format", "csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  const auto lines = linesOf(run.out);
  // A header, then one row for each of the three samples.
  ASSERT_EQ(lines.size(), 4u) << run.out;
  EXPECT_THAT(lines[0],
              StartsWith("time,elapsed_s,voltage_dc_v,voltage_ac_v,voltage_flags,voltage_out_of_range,"
                         "current_dc,current_ac,current_unit,"));
  // Every row must have as many commas as the header's 25, so no field adds an unquoted comma.
  const std::size_t columns = countOf(lines[0], ',');
  EXPECT_EQ(columns, 25u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(countOf(lines[i], ','), columns) << lines[i];
    // The simulated line sits at the generator's dc offset.
    EXPECT_THAT(lines[i], HasSubstr(",-48,")) << lines[i];
    EXPECT_THAT(lines[i], HasSubstr(",mA,")) << lines[i];
  }
}

TEST(Kv5220Measure, JsonAndTable) {
  const ToolRun json = runTool({"--simulate", "--json", "measure", "--count", "2", "--interval", "0"});
  ASSERT_EQ(json.status, 0) << json.err;
  const auto lines = linesOf(json.out);
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string &line : lines) {
    EXPECT_THAT(line, StartsWith("{\"time\": "));
    EXPECT_EQ(field(line, "voltage_dc_v"), "-48");
    EXPECT_EQ(field(line, "current_unit"), "\"mA\"");
    EXPECT_EQ(field(line, "resistance_unit"), "\"kohm\"");
    // The flags by name follow their words.
    const int rFlags = std::stoi(field(line, "resistance_flags"));
    EXPECT_EQ(field(line, "resistance_lower_bound"), (rFlags & 32) ? "true" : "false");
    EXPECT_EQ(field(line, "resistance_invalid"), (rFlags & 9) ? "true" : "false");
    const int pFlags = std::stoi(field(line, "phase_flags"));
    EXPECT_EQ(field(line, "phase_invalid"), (pFlags & 25) ? "true" : "false");
  }

  // Without --json or --format the output is a table: a header line and one row of values.
  const ToolRun table = runTool({"--simulate", "measure"});
  ASSERT_EQ(table.status, 0) << table.err;
  const auto rows = linesOf(table.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_THAT(rows[0], HasSubstr("V dc"));
  EXPECT_THAT(rows[1], HasSubstr("-48.0"));
}

TEST(Kv5220Capture, ArmsDownloadsAndWritesCsv) {
  TempDir dir;
  const std::string out = dir.path("capture.csv");
  const ToolRun run = runTool({"--simulate", "capture", "--arm", "--out", out});
  ASSERT_EQ(run.status, 0) << run.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex("Capture #1: ([0-9]+) samples at ([0-9]+) kS/s")))
      << run.out;
  // samples and rate come from the summary line on standard output.
  const int samples = std::stoi(m[1].str());
  const int rate = std::stoi(m[2].str());
  const auto lines = linesOf(readFile(out));
  // The file holds the header plus one row per sample.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(samples) + 1);
  EXPECT_EQ(lines[0], "time_s,volts,milliamps");
  EXPECT_EQ(lines[1], "0,-48,0");
  // The second row's time is one sample period, 1 / (rate × 1000) s. std::to_string gives six
  // decimals and erase(7) keeps seven characters, so at rate 100 "0.000010" becomes "0.00001".
  EXPECT_EQ(lines[2].substr(0, lines[2].find(',')), std::to_string(1.0 / (rate * 1000.0)).erase(7));
  // The .part file beside the output must be gone once the run succeeds.
  EXPECT_FALSE(std::filesystem::exists(out + ".part"));

  const ToolRun json = runTool({"--simulate", "--json", "capture", "--arm", "--out", out});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(field(json.out, "capture"), "1");
  // The JSON summary reports the same sample count as the text run.
  EXPECT_EQ(field(json.out, "samples"), std::to_string(samples));
  EXPECT_EQ(field(json.out, "volts_min"), "-48");
  EXPECT_EQ(field(json.out, "low_range"), "false");

  const ToolRun toStdout = runTool({"--simulate", "capture", "--arm", "--timeout", "60"});
  ASSERT_EQ(toStdout.status, 0) << toStdout.err;
  // Without --out the CSV goes to standard output.
  EXPECT_EQ(linesOf(toStdout.out).size(), static_cast<std::size_t>(samples) + 1);
}

// The CSV goes where --out points, and nowhere else: not through a link
// planted beside it, not over a link, not over a device, never into a folder.
TEST(Kv5220Capture, OutWritesOnlyTheFileItNames) {
  TempDir dir;
  const std::string victim = dir.file("victim", "precious\n");
  const std::string out = dir.path("capture.csv");
  // A link planted at the ".part" name points at the victim; the capture must not write through
  // it.
  std::filesystem::create_symlink(victim, out + ".part");
  const std::string link = dir.path("link.csv");
  std::filesystem::create_symlink(victim, link);
  const std::string folder = dir.path("folder");
  std::filesystem::create_directories(folder);

  const ToolRun planted = runTool({"--simulate", "capture", "--arm", "--out", out});
  ASSERT_EQ(planted.status, 0) << planted.err;
  EXPECT_EQ(readFile(victim), "precious\n");
  // rfind(x, 0) tests whether the text starts with the header.
  EXPECT_EQ(readFile(out).rfind("time_s,volts,milliamps\n", 0), 0u);

  const ToolRun throughLink = runTool({"--simulate", "capture", "--arm", "--out", link});
  ASSERT_EQ(throughLink.status, 0) << throughLink.err;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // An --out that is itself a link stays a link, and the CSV lands in the file it names.
  EXPECT_EQ(readFile(victim), readFile(out)); // the file the link names took the CSV

  const ToolRun intoFolder = runTool({"--simulate", "capture", "--arm", "--out", folder});
  // A folder given as --out is refused as a usage error, and nothing is created in it.
  EXPECT_EQ(intoFolder.status, 2);
  EXPECT_THAT(intoFolder.err, HasSubstr("--out: '" + folder + "' is a directory"));
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // "-" sends the CSV to standard output.
  const ToolRun toStdout = runTool({"--simulate", "capture", "--arm", "--out", "-"});
  ASSERT_EQ(toStdout.status, 0) << toStdout.err;
  EXPECT_EQ(toStdout.out.rfind("time_s,volts,milliamps\n", 0), 0u);
}

TEST(Kv5220Capture, NothingToDownloadLeavesTheFileAlone) {
  TempDir dir;
  const std::string out = dir.file("keep.csv", "earlier data\n");
  const ToolRun none = runTool({"--simulate", "capture", "--out", out});
  // Without --arm there is nothing to download, and a missing capture number fails in its DO 52
  // request. Both end with status 1, and the earlier file keeps its content.
  EXPECT_EQ(none.status, 1);
  EXPECT_THAT(none.err, HasSubstr("holds no capture"));
  const ToolRun missing = runTool({"--simulate", "capture", "--number", "7", "--out", out});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, HasSubstr("downloading capture #7 (DO 52) failed: result"));
  EXPECT_EQ(readFile(out), "earlier data\n");
}

TEST(Kv5220Verbose, CopiesTheCommunicationLogToStderr) {
  const ToolRun run = runTool({"--simulate", "--verbose", "get", "21"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "20\n");
  // Each sent frame is logged with its frame ID: @1 for GET 1 and @2 for GET 21.
  EXPECT_THAT(run.err, HasSubstr("FrameTX: (8) ?1:@1"));
  EXPECT_THAT(run.err, HasSubstr("FrameTX: (8) ?21:@2"));
  EXPECT_THAT(run.err, HasSubstr("Close port"));
  // Received bytes as they came over the wire (the ")" escaped, the CR shown as \r), not decoded in place.
  EXPECT_THAT(run.err, HasSubstr("FrameRX: (8209) $'KV-5220 Ringing Generator (simulated%29,'SIM-000001,"));
  EXPECT_THAT(run.err, HasSubstr("$20:2,"));
  // No raw carriage return reaches standard error; the log shows it as \r.
  EXPECT_THAT(run.err, Not(HasSubstr("\r")));
}

TEST(Kv5220Output, WholeNumbersPrintAsIntegers) {
  // GET 1: the unit identifier travels as two 32-bit hexadecimal fields.
  const ToolRun run = runTool({"--simulate", "get", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Numeric fields print as plain integers, such as 16777218 rather than 1.6777218e+07.
  EXPECT_EQ(run.out,
            "KV-5220 Ringing Generator (simulated)\nSIM-000001\n5220\n16777218\n1263940914\n842006529\n");
  const ToolRun json = runTool({"--simulate", "--json", "get", "1"});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_THAT(field(json.out, "values"), HasSubstr("5220, 16777218, 1263940914, 842006529]"));
}

TEST(Kv5220Output, ControlCharactersFromTheInstrumentAreEscaped) {
  // A description that would retitle the terminal window and turn the text red.
  kvtest::SimProcess sim({"--name", "KV\x1b]0;owned\x07-\x1b[31m5220\\x"});
  const ToolRun run = runTool({"--port", sim.devicePath(), "identify"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Description:         KV\\x1B]0;owned\\x07-\\x1B[31m5220\\\\x\n"));
  // Neither ESC nor BEL reaches standard output.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.out.find('\x07'), std::string::npos);
  // The raw get prints the same text, escaped the same way.
  const ToolRun get = runTool({"--port", sim.devicePath(), "get", "1", "S"});
  ASSERT_EQ(get.status, 0) << get.err;
  EXPECT_EQ(linesOf(get.out)[0], "KV\\x1B]0;owned\\x07-\\x1B[31m5220\\\\x");
}

TEST(Kv5220Output, ScriptsAreShownWithoutTheirControlCharactersAndBom) {
  // A raw command passes its bytes into the sequencer text.
  const std::string script = "NAME Raw\r\nOn 700 Off 600 #26(\x1b[2J\x07)\r\n";
  const ToolRun run = runTool({"compile"}, kvtest::withInput(script));
  ASSERT_EQ(run.status, 0) << run.err;
  // The script's raw ESC and BEL appear as \x1B and \x07 in the printed sequencer text.
  EXPECT_THAT(run.out, HasSubstr(":#26(\\x1B[2J\\x07)\n"));
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);

  // A UTF-8 byte-order mark at the start of a file is no part of the script.
  TempDir dir;
  const std::string plain = "NAME Bench\r\nLoop 2\r\n  On 700 Of 600\r\nLoopEnd\r\n";
  const ToolRun withBom = runTool({"compile", dir.file("bom.cad", "\xEF\xBB\xBF" + plain)});
  const ToolRun without = runTool({"compile", dir.file("plain.cad", plain)});
  // "Of" makes both scripts fail.
  EXPECT_EQ(withBom.status, 1);
  EXPECT_EQ(without.status, 1);
  // The same place in the same script: the mark shifts neither line nor column.
  ASSERT_NE(without.err.find("plain.cad:3:"), std::string::npos) << without.err;
  // The offsets 8 and 10 are the lengths of "bom.cad:" and "plain.cad:", so only line, column and
  // message are compared.
  EXPECT_EQ(withBom.err.substr(withBom.err.find("bom.cad:") + 8),
            without.err.substr(without.err.find("plain.cad:") + 10));
  // A script that is valid apart from the mark still compiles, and its name is read without the
  // mark.
  const ToolRun ok = runTool({"compile", dir.file("ok.cad", "\xEF\xBB\xBFNAME Bench\nOn 700 Off 600\n")});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(linesOf(ok.out)[0], "Name: Bench");
}

} // namespace

namespace {

TEST(Kv5220Ini, SavedPortAndPortMappingComeFromTheIniFile) {
  TempDir dir;
  const std::string ini =
      dir.file("Kv5220Ctl.ini", "[Connection]\nPortName=COM: 9\n\n[Ports]\nCOM9=/nonexistent/ttyFromIni\n");
  // The clean environment hides every port number; port 9 is left to the INI file.
  const ToolRun run = runTool({"--ini", ini, "identify"}, kvtest::withEnvironment({"KV5220_PORT_9"}));
  // Status 3 with the INI's device path in the message shows that both the saved port name and the
  // [Ports] mapping were used.
  EXPECT_EQ(run.status, 3);
  EXPECT_THAT(run.err, HasSubstr("opening COM: 9 (/nonexistent/ttyFromIni) failed"));
  EXPECT_EQ(run.out, "");
}

} // namespace

namespace {

TEST(Kv5220Text, TypedTextReachesTheInstrumentAsLatin1) {
  // Earlier entries win in the environment the child gets.
  const auto utf8 = kvtest::withEnvironment({"LC_ALL=C.UTF-8"});
  // The value is typed in UTF-8 under a UTF-8 locale, so é arrives as the two bytes C3 A9.
  const ToolRun run = runTool({"--simulate", "--verbose", "set", "9", "'caf\xC3\xA9"}, utf8);
  ASSERT_EQ(run.status, 0) << run.err;
  // The log shows the bytes sent: one byte E9, the Latin-1 é.
  EXPECT_THAT(run.err, HasSubstr(">9='caf\\xE9:"));

  const ToolRun euro = runTool({"--simulate", "set", "9", "\xE2\x82\xAC"}, utf8);
  // The euro sign has no Latin-1 byte, so the value is refused as a usage error with status 2.
  EXPECT_EQ(euro.status, 2);
  EXPECT_THAT(euro.err, HasSubstr("beyond Latin-1"));
}

} // namespace

namespace {

// A 20 KB cadence: far more log entries than the log's ring holds. --verbose
// must still show every one of them, or the check below that the sequencer was
// never started would pass on a log that lost its entries.
TEST(Kv5220Ring, ACadenceTheInstrumentCannotHoldIsReportedAndNotStarted) {
  TempDir dir;
  std::string script = "NAME Huge\nLoop\n";
  for (int i = 0; i < 600; ++i) {
    script += "  On " + std::to_string(1000 + i) + " Off " + std::to_string(2000 + i) + "\n";
  }
  script += "LoopEnd\n";
  const ToolRun run = runTool({"--simulate", "--verbose", "ring", "--cadence", dir.file("huge.cad", script)});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  std::smatch m;
  ASSERT_TRUE(
      std::regex_search(run.err, m,
                        std::regex("Unable to transfer the ringing cadence\\.  \n([0-9]+) bytes sent, "
                                   "should be ([0-9]+)\\.  Space for ([0-9]+) more characters\\.")))
      << run.err;
  // m[1] is the number of bytes that went out and m[2] the number the whole cadence needs. sent
  // holds the second, which must exceed the first.
  const int sent = std::stoi(m[2].str());
  EXPECT_LT(std::stoi(m[1].str()), sent);
  EXPECT_GT(sent, 20000);
  // No "#10(2)" anywhere in the log shows that the sequencer was never started.
  EXPECT_EQ(run.err.find("#10(2)"), std::string::npos) << "the sequencer was started";

  // Every frame is in the log: the identity read, the stop (2), every chunk, the count read, with frame IDs
  // 1, 2, … 99, 0, 1, … and no gap.
  const int chunks = (sent + 127) / 128;
  std::vector<int> ids;
  const std::regex frameTx("FrameTX: \\(8\\) .*:@([0-9]+)");
  int chunksLogged = 0;
  for (const std::string &line : linesOf(run.err)) {
    if (std::regex_search(line, m, frameTx)) {
      ids.push_back(std::stoi(m[1].str()));
      // The first chunk is written with ">9=" and later ones with ">9+=", and the bool adds 1 for
      // each line that holds either.
      chunksLogged +=
          line.find(": (8) >9=") != std::string::npos || line.find(": (8) >9+=") != std::string::npos;
    }
  }
  EXPECT_EQ(chunksLogged, chunks);
  // There are four frames besides the chunks: the identity read, the two frames of the stop, and
  // the count read.
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(4 + chunks)) << run.err.substr(0, 2000);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    // IDs start at 1 and wrap after 99 to 0, so the 100th frame (i = 99) carries 0 and the 101st
    // carries 1.
    EXPECT_EQ(ids[i], static_cast<int>((i + 1) % 100)) << i;
  }
  // And the log starts at its beginning: the opening's close and open entries.
  const auto lines = linesOf(run.err);
  ASSERT_GE(lines.size(), 2u);
  // The first two lines are the port's close and open with ID=1, which shows the log was not cut
  // at its start.
  EXPECT_THAT(lines[0], HasSubstr("Comm: (8) Close port:  ID=1"));
  EXPECT_THAT(lines[1], HasSubstr("Comm: (8) Attempt to open port:  ID=1, Name=COM: "));
}

} // namespace
