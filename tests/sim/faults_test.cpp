// Every fault, notice and option of the simulator has an effect a host can see.
#include "SimFixture.h"
#include "sim/SimOptions.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

using simtest::SimFixture;

namespace {

using Clock = std::chrono::steady_clock;
// Long enough to be sure nothing is coming, short enough to keep the tests quick.
constexpr int kQuietMs = 400;

class Faults : public SimFixture {
protected:
  // Builds a default-constructed FaultOptions, lets the lambda set some fields, then installs the
  // whole set, so settings from an earlier call are not carried into the options passed here.
  void withFaults(void (*set)(kvsim::FaultOptions &)) {
    kvsim::FaultOptions f;
    set(f);
    sim->setFaults(f);
  }
  // Counts response frames by their leading '$', so "$20\r$20\r" gives 2; only sound while no
  // payload holds a '$'.
  int countResponses(const std::string &bytes) {
    int n = 0;
    for (const char c : bytes)
      n += c == '$';
    return n;
  }
};

// Each Faults test calls startSim itself, because some must fill in SimulatorOptions first.
TEST_F(Faults, SilenceAnswersNothingUntilLifted) {
  startSim();
  withFaults([](kvsim::FaultOptions &f) { f.silent = true; });
  client->send("?21");
  // Silence is checked by waiting kQuietMs for any byte; clearing the faults with an empty set
  // must bring answers back.
  EXPECT_EQ(client->drain(kQuietMs), "");
  sim->setFaults({});
  EXPECT_EQ(client->ask("?21"), "$20\r");
}

TEST_F(Faults, DropEveryKthFrame) {
  startSim();
  // Taken as a baseline so that only the six frames sent below are counted.
  const long long before = sim->framesReceived();
  // Every third of the six frames goes unanswered, so 6 - 2 = 4 responses arrive, while the
  // simulator still counts all six as received.
  withFaults([](kvsim::FaultOptions &f) { f.dropEvery = 3; });
  for (int i = 1; i <= 6; ++i)
    client->send("?21:@" + std::to_string(i));
  std::string got;
  const auto until = Clock::now() + std::chrono::seconds(5);
  // Collects until the four expected responses arrive or five seconds pass; the later quiet drain
  // catches any fifth response that should not exist.
  while (countResponses(got) < 4 && Clock::now() < until)
    got += client->drain(50);
  got += client->drain(kQuietMs);
  EXPECT_EQ(countResponses(got), 4) << got;
  EXPECT_EQ(sim->framesReceived() - before, 6);
}

TEST_F(Faults, GarbageAndStaleResponsesComeFirst) {
  startSim();
  // garbageEvery = 1 puts the garbage frame before every response; the stale setting below
  // replaces it.
  withFaults([](kvsim::FaultOptions &f) { f.garbageEvery = 1; });
  client->send("?21:@1");
  EXPECT_EQ(client->nextFrame(), "zz\r");
  EXPECT_EQ(client->nextFrame(), "$20:1,220\r");
  withFaults([](kvsim::FaultOptions &f) { f.staleEvery = 1; });
  client->send("?22:@2");
  // With staleEvery = 1 the earlier response is sent again before the new one.
  EXPECT_EQ(client->nextFrame(), "$20:1,220\r"); // the previous frame's response, with its ID
  EXPECT_EQ(client->nextFrame(), "$-48:2,221\r");
}

TEST_F(Faults, DelayHoldsTheAnswerBack) {
  startSim();
  withFaults([](kvsim::FaultOptions &f) { f.delayMs = 300; });
  // Timed from before the send, so the 300 ms delay must lie within the round trip.
  const auto start = Clock::now();
  EXPECT_EQ(client->ask("?21"), "$20\r");
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
}

TEST_F(Faults, PacingKeepsToTheWireRate) {
  startSim();
  withFaults([](kvsim::FaultOptions &f) { f.paceWire = true; });
  // Twenty-six queries in one frame give a reply over 2000 bytes, long enough for wire time to
  // dominate.
  std::string frame = "?1";
  for (int i = 0; i < 25; ++i)
    frame += ":?1";
  const auto start = Clock::now();
  const std::string reply = client->ask(frame);
  const auto elapsed = Clock::now() - start;
  ASSERT_GT(reply.size(), 2000u);
  // 10 bits a byte at 115200 bit/s; the last chunk may still be on its way.
  const auto minimum = std::chrono::microseconds((reply.size() - 16) * 1'000'000 / 11520);
  EXPECT_GE(elapsed, minimum) << reply.size() << " bytes";
}

// The host sees a hang-up, and once it lets go the device node is gone.
void expectVanished(simtest::SimClient &client) {
  // Polls in 50 ms reads until the client sees the hang-up, giving up after five seconds.
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (!client.portGone() && Clock::now() < until)
    client.fill(50);
  EXPECT_TRUE(client.portGone());
}

TEST_F(Faults, PortVanishes) {
  startSim();
  const std::string path = sim->slavePath();
  EXPECT_EQ(client->ask("?21"), "$20\r");
  sim->vanishPort();
  expectVanished(*client);
  // The client is closed first, since the node is only expected to be gone once the host lets go.
  client.reset();
  struct stat st {};
  EXPECT_NE(::stat(path.c_str(), &st), 0) << path << " is still there";
}

TEST_F(Faults, PortVanishesOnSchedule) {
  kvsim::SimulatorOptions o;
  // The vanish time is counted from the start, with no request sent.
  o.faults.vanishAfterMs = 100;
  startSim(o);
  expectVanished(*client);
}

TEST_F(Faults, NoticesOnStartAndOnSchedule) {
  kvsim::SimulatorOptions o;
  o.powerUpOnStart = true;
  o.errorEveryMs = 100;
  startSim(o);
  // rfind(prefix, 0) == 0 tests for a prefix: the power-up notice comes first, then one error
  // notice each 100 ms with the count field rising 1, 2.
  EXPECT_EQ(client->nextFrame().rfind("!*PUP,'KV-5220", 0), 0u);
  EXPECT_EQ(client->nextFrame().rfind("!*ERR,0,x4,7,1,", 0), 0u);
  EXPECT_EQ(client->nextFrame().rfind("!*ERR,0,x4,7,2,", 0), 0u); // counted in the log
}

TEST_F(Faults, TranscriptRecordsBothDirections) {
  const std::string path = ::testing::TempDir() + "kvsim_transcript.txt";
  kvsim::SimulatorOptions o;
  o.transcriptPath = path;
  startSim(o);
  EXPECT_EQ(client->ask("?21:@1"), "$20:1,220\r");
  // Stopped before reading so the transcript is complete; received and sent frames are logged with
  // the CR written as <0D>.
  sim->stop();
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string t = text.str();
  EXPECT_NE(t.find("Z RX ?21:@1<0D>\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Z TX $20:1,220<0D>\n"), std::string::npos) << t;
}

TEST(SimOptions, CommandLineSelectsEveryFault) {
  kvsim::ProgramOptions o;
  std::string error;
  // Values are taken both as a separate argument and after '='.
  ASSERT_TRUE(kvsim::parseProgramOptions({"--silent",
                                          "--drop-every",
                                          "3",
                                          "--garbage-every=2",
                                          "--garbage",
                                          "##",
                                          "--stale-every",
                                          "4",
                                          "--delay",
                                          "50",
                                          "--pace",
                                          "--vanish-after",
                                          "900",
                                          "--off-hook",
                                          "--hook-schedule",
                                          "100:on,200:off",
                                          "--transcript",
                                          "t.txt",
                                          "--error-every",
                                          "500",
                                          "--power-up",
                                          "--feed-series",
                                          "1,2,3,4,5"},
                                         o, error))
      << error;
  const auto &f = o.sim.faults;
  EXPECT_TRUE(f.silent);
  EXPECT_EQ(f.dropEvery, 3);
  EXPECT_EQ(f.garbageEvery, 2);
  EXPECT_EQ(f.garbage, "##");
  EXPECT_EQ(f.staleEvery, 4);
  EXPECT_EQ(f.delayMs, 50);
  EXPECT_TRUE(f.paceWire);
  EXPECT_EQ(f.vanishAfterMs, 900);
  EXPECT_TRUE(o.sim.instrument.startOffHook);
  ASSERT_EQ(o.sim.hookSchedule.size(), 2u);
  // In the schedule "on" means on-hook, so the first event at 100 ms has offHook false.
  EXPECT_FALSE(o.sim.hookSchedule[0].offHook);
  EXPECT_EQ(o.sim.hookSchedule[1].atMs, 200);
  EXPECT_EQ(o.sim.instrument.feedSeriesOhms[4], 5.0);
  // A non-numeric value, an unknown option and a missing value each fail; the first must name its
  // option in the error.
  EXPECT_FALSE(kvsim::parseProgramOptions({"--drop-every", "x"}, o, error));
  EXPECT_NE(error.find("--drop-every"), std::string::npos);
  EXPECT_FALSE(kvsim::parseProgramOptions({"--bogus"}, o, error));
  EXPECT_FALSE(kvsim::parseProgramOptions({"--delay"}, o, error));
}

// strtod reads "nan" and "inf"; a NaN passes every range check (it compares
// false with both bounds), an infinity every lower one.
TEST(SimOptions, NotANumberAndInfinityAreRefused) {
  // Each case is a single option with a value that parses as NaN or infinity, alone or inside a
  // list.
  const std::vector<std::vector<std::string>> cases = {
      {"--load-ohms", "nan"},           {"--load-ohms", "inf"},           {"--load-uf", "NaN"},
      {"--off-hook-ohms", "infinity"},  {"--feed-base", "-inf"},          {"--run-for", "nan"},
      {"--feed-series", "1,2,nan,4,5"}, {"--feed-series", "1,2,inf,4,5"}, {"--delay", "nan"},
      {"--hook-schedule", "nan:off"},
  };
  for (const auto &args : cases) {
    kvsim::ProgramOptions o;
    std::string error;
    EXPECT_FALSE(kvsim::parseProgramOptions(args, o, error)) << args[0] << " " << args[1];
    EXPECT_NE(error.find(args[0]), std::string::npos) << error;
  }
  // Fresh options: finite values, including scientific notation, must still be accepted.
  kvsim::ProgramOptions o;
  std::string error;
  EXPECT_TRUE(kvsim::parseProgramOptions({"--load-ohms", "1e4", "--run-for", "0.5"}, o, error)) << error;
  EXPECT_EQ(o.sim.instrument.load.ringerOhms, 1e4);
}

// A transcript that cannot be written is an error, not a silent gap.
TEST(SimTranscript, AFileThatTakesNothingFailsTheStart) {
  // /dev/full takes no bytes, so every write fails with "No space left on device".
  if (!std::filesystem::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  kvsim::SimulatorOptions o;
  o.transcriptPath = "/dev/full";
  kvsim::Simulator sim(o);
  std::string error;
  EXPECT_FALSE(sim.start(&error));
  EXPECT_EQ(error, "Can not write the transcript file '/dev/full': No space left on device");
  EXPECT_FALSE(sim.isRunning());

  // The program path macro joins the option text by literal concatenation; 2>&1 brings the error
  // message into the captured output.
  FILE *p = ::popen(KV5220_SIM_PATH " --transcript /dev/full --run-for 5 2>&1", "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p))
    text += buf;
  const int status = ::pclose(p);
  EXPECT_TRUE(WIFEXITED(status));
  // The program must exit with status 1 when the transcript cannot be written.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("transcript file '/dev/full': No space left on device"), std::string::npos) << text;
}

TEST(SimProgram, PrintsTheDevicePathFirstAndServes) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout becomes the pipe's write end, and its copy of the read end is closed.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // Writable char arrays, because posix_spawn takes argv as non-const char pointers; --run-for 60
  // bounds the child's life if it is never killed.
  char prog[] = KV5220_SIM_PATH;
  char runFor[] = "--run-for";
  char seconds[] = "60";
  char *argv[] = {prog, runFor, seconds, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, prog, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  FILE *p = ::fdopen(out[0], "r");
  ASSERT_NE(p, nullptr);
  char line[256] = {};
  const bool gotLine = std::fgets(line, sizeof line, p) != nullptr;
  std::string path = line;
  while (!path.empty() && path.back() == '\n')
    path.pop_back();
  EXPECT_TRUE(gotLine);
  // The first line the program prints must be a pseudo-terminal path, which is then opened and
  // queried.
  EXPECT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  if (gotLine) {
    simtest::SimClient client(path);
    EXPECT_TRUE(client.isOpen());
    EXPECT_EQ(client.ask("?21:@1"), "$20:1,220\r");
  }
  // The program ends cleanly on SIGTERM.
  ::kill(pid, SIGTERM);
  int status = 0;
  // waitpid reaps the child; exit status 0 shows SIGTERM is handled as a normal end.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::fclose(p);
}

TEST(SimProgram, HelpDocumentsTheOptions) {
  FILE *p = ::popen(KV5220_SIM_PATH " --help", "r");
  ASSERT_NE(p, nullptr);
  std::string text;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p))
    text += buf;
  // --help must exit 0 and name each fault option and the HUH error response.
  EXPECT_EQ(::pclose(p), 0);
  for (const char *option :
       {"--silent", "--drop-every", "--garbage-every", "--stale-every", "--delay", "--pace", "--vanish-after",
        "--transcript", "--off-hook", "--hook-schedule", "--error-every"})
    EXPECT_NE(text.find(option), std::string::npos) << option;
  EXPECT_NE(text.find("HUH"), std::string::npos);
}

} // namespace

namespace {

TEST_F(Faults, HostCanOpenThePortAgainExclusively) {
  startSim();
  for (int round = 0; round < 3; ++round) {
    // Each round opens the port afresh and closes it before the next, so an exclusive open in one
    // round must not block the next.
    client = std::make_unique<simtest::SimClient>(sim->slavePath());
    // errno is reported to show why the open failed.
    ASSERT_TRUE(client->isOpen()) << "round " << round << ": " << std::strerror(errno);
    client->makeExclusive();
    EXPECT_EQ(client->ask("?21"), "$20\r") << "round " << round;
    client.reset();
  }
}

} // namespace
