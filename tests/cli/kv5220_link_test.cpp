// kv5220 on the link: which port it chooses on its own, and how transactions
// that wait end, against kv5220-sim programs the test starts.
#include "cli/RunTool.h"
#include "cli/SimProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

using kvtest::runTool;
using kvtest::SimProcess;
using kvtest::ToolRun;
using ::testing::HasSubstr;

namespace {

std::string readFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes Kv5220Ctl's INI file in the tool's private configuration folder for one test.
class SavedIni {
public:
  explicit SavedIni(const std::string &text) {
    std::filesystem::create_directories(kvtest::programIniFile().parent_path());
    std::ofstream(kvtest::programIniFile(), std::ios::binary) << text;
  }
  ~SavedIni() {
    std::error_code ignored;
    std::filesystem::remove(kvtest::programIniFile(), ignored);
  }
};

TEST(Kv5220PortChoice, WithoutAnyCandidateNothingIsOpened) {
  const ToolRun run = runTool({"identify"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr("no USB serial adapter found and no port mapped"));
  EXPECT_THAT(run.err, HasSubstr("no serial port can be opened at all"));
  EXPECT_THAT(run.err, HasSubstr("--port \"COM: n\""));
  EXPECT_THAT(run.err, Not(HasSubstr("opening")));
}

TEST(Kv5220PortChoice, TheOneMappedPortIsUsed) {
  SimProcess sim;
  const ToolRun run = runTool({"identify"}, kvtest::withEnvironment({"KV5220_PORT_4=" + sim.devicePath()}));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Port:                COM: 4 (" + sim.devicePath() + ")\n"));
}

TEST(Kv5220PortChoice, SeveralCandidatesAreListedAndNoneIsTried) {
  const std::filesystem::path transcript =
      std::filesystem::temp_directory_path() / ("kv5220-choice-" + std::to_string(::getpid()) + ".txt");
  SimProcess a({"--transcript", transcript.string()});
  SimProcess b;
  const auto env =
      kvtest::withEnvironment({"KV5220_PORT_2=" + a.devicePath(), "KV5220_PORT_5=" + b.devicePath()});
  const ToolRun run = runTool({"identify"}, env);
  EXPECT_EQ(run.status, 3);
  EXPECT_THAT(run.err, HasSubstr("several ports could be the instrument's: COM: 2 (" + a.devicePath() +
                                 ", pseudo-terminal), COM: 5 (" + b.devicePath() + ", pseudo-terminal)"));
  EXPECT_THAT(run.err, HasSubstr("--port"));
  EXPECT_THAT(readFile(transcript), Not(HasSubstr(" RX ")));

  // The port Kv5220Ctl saved settles it.
  SavedIni ini("[Connection]\nPortName=COM: 5\n");
  const ToolRun saved = runTool({"identify"}, env);
  ASSERT_EQ(saved.status, 0) << saved.err;
  EXPECT_THAT(saved.out, HasSubstr("COM: 5 (" + b.devicePath() + ")"));
  std::filesystem::remove(transcript);
}

TEST(Kv5220PortChoice, PortNamesFollowTheProgramsRule) {
  SimProcess sim;
  const auto env = kvtest::withEnvironment({"KV5220_PORT_3=" + sim.devicePath()});
  // As the program names ports: the prefix in any case, anything after a further blank ignored.
  for (const char *name : {"COM: 3", "com: 3", "COM: 3 x"}) {
    const ToolRun run = runTool({"--port", name, "get", "21"}, env);
    EXPECT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_EQ(run.out, "20\n") << name;
  }
  for (const char *name : {"COM:3", "3", "COM3", "COM:  3"}) {
    const ToolRun run = runTool({"--port", name, "get", "21"}, env);
    EXPECT_EQ(run.status, 2) << name;
    EXPECT_THAT(run.err, HasSubstr(std::string("--port: '") + name + "' is neither")) << name;
  }
  const ToolRun described = runTool({"--port", "COM:3", "get", "21"}, env);
  EXPECT_THAT(described.err, HasSubstr("(Not enough fields in specified port name:  COM:3)"));
}

TEST(Kv5220PortChoice, TheTerminalItselfIsNoPort) {
  const ToolRun run = runTool({"--port", "/dev/tty", "identify"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr("/dev/tty"));
}

// The instrument loses the response to the GET but keeps sending notices,
// each of which restarts the silence limit: the transaction's deadline ends it.
TEST(Kv5220Link, ALostResponseAmongNoticesFailsInsteadOfWaitingForEver) {
  SimProcess sim({"--error-every", "50", "--drop-every", "2"});
  const ToolRun run = runTool({"--port", sim.devicePath(), "get", "21"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_THAT(run.err, HasSubstr("GET 21 failed: result 34 (Received no response to command.)"));
  EXPECT_THAT(run.err,
              HasSubstr("ms in all for the response: bytes kept arriving, but the response frame did not."));
  EXPECT_THAT(run.err, HasSubstr("asynchronous responses arrived meanwhile; they are buffered."));
}

// Ctrl-C (or a termination request) while a transaction waits for an answer
// that does not come: the wait ends at once with 130, not at the time-out.
TEST(Kv5220Interrupt, EndsAWaitingTransaction) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SimProcess sim({"--error-every", "50", "--drop-every", "2"});
    kvtest::ToolOptions o = kvtest::interruptWhenError("FrameTX: (8) ?21:@2");
    o.interruptSignal = signal;
    const ToolRun run = runTool({"--port", sim.devicePath(), "--verbose", "get", "21"}, o);
    EXPECT_EQ(run.status, 130) << signal << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_THAT(run.err, HasSubstr("kv5220: interrupted\n")) << signal;
    EXPECT_THAT(run.err, Not(HasSubstr("result 34"))) << signal;
  }
}

// Interrupted while the start of ringing waits for its answer: the stop goes
// out before the tool ends.
TEST(Kv5220Interrupt, StopsTheRingingTheCommandStarted) {
  // Frames: identity, stop (2), one chunk, count, stop (2), run (the 8th, unanswered).
  SimProcess sim({"--error-every", "50", "--drop-every", "8"});
  const ToolRun run =
      runTool({"--port", sim.devicePath(), "--verbose", "ring", "--cadence", "Double Ringing"},
              kvtest::interruptWhenError(": (8) #10(2):@8"));
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_EQ(run.out, "");
  const std::size_t started = run.err.find(": (8) #10(2):@8");
  ASSERT_NE(started, std::string::npos) << run.err;
  EXPECT_NE(run.err.find(": (8) #10(0):@9", started), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(": (8) >26=0:@10", started), std::string::npos) << run.err;
  EXPECT_THAT(run.err, HasSubstr("kv5220: interrupted: ringing stopped\n"));
}

// A script read from a terminal nobody types on.
TEST(Kv5220Interrupt, EndsAWaitForAScript) {
  kvtest::ToolOptions o;
  o.keepInputOpen = true;
  o.interruptAfterMs = 300;
  o.timeoutSeconds = 30;
  const ToolRun run = runTool({"compile"}, o);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.status, 130) << run.err;
  EXPECT_THAT(run.err, HasSubstr("interrupted while reading '-'"));
}

// The tour that ./kv run shows without a display: one simulated instrument
// for every command, so the ringing the demo starts shows in the measurement
// (a load on the line) and in the capture (a ringing swing, not a flat -48 V).
TEST(Kv5220Demo, OneInstrumentServesTheWholeTour) {
  std::string command = "env -i";
  for (const std::string &entry : kvtest::toolEnvironment({})) {
    command += " '" + entry + "'";
  }
  command += " /bin/bash " KV5220_DEMO_PATH " " KV5220_PATH " " KV5220_SIM_PATH " 2>&1";
  FILE *p = ::popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[1024];
  while (std::fgets(buf, sizeof buf, p) != nullptr) {
    text += buf;
  }
  const int status = ::pclose(p);
  ASSERT_TRUE(WIFEXITED(status)) << text;
  ASSERT_EQ(WEXITSTATUS(status), 0) << text;
  std::smatch m;
  // A measurement row while ringing: an ac voltage and an impedance.
  ASSERT_TRUE(std::regex_search(
      text, m, std::regex("\n +0\\.[0-9]+ +-48\\.0 +([0-9.]+) .* ([0-9]+\\.[0-9]+) +-?[0-9.]+\\n")))
      << text;
  EXPECT_GT(std::stod(m[1].str()), 10.0) << m[0];
  ASSERT_TRUE(std::regex_search(text, m, std::regex("volts (-?[0-9.]+) to (-?[0-9.]+), milliamperes")))
      << text;
  EXPECT_GT(std::stod(m[2].str()) - std::stod(m[1].str()), 50.0) << m[0];
  EXPECT_THAT(text, HasSubstr("Stopped.\n"));
}

} // namespace
