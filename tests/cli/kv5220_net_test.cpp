// kv5220 against network serial servers: kv5220-sim behind a ser2net of the
// test's own, named with --port or mapped to a port number; and the ways
// reaching a server fails, each said within the time-out.
#include "cli/RunTool.h"
#include "cli/SimProcess.h"
#include "support/Ser2netBridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

using kvtest::runTool;
using kvtest::SimProcess;
using kvtest::ToolRun;
using ::testing::HasSubstr;

namespace {

double secondsSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(Kv5220Network, IdentifiesAndReadsThroughBothKindsOfServer) {
  SimProcess sim;
  kvtest::Ser2netBridge bridge(sim.devicePath());
  ASSERT_EQ(bridge.error(), "");
  const ToolRun direct = runTool({"--port", sim.devicePath(), "identify"});
  ASSERT_EQ(direct.status, 0) << direct.err;
  // A capture of the idle line's -48 V (words with 0xFF bytes, which Telnet escapes).
  const ToolRun armed = runTool({"--port", sim.devicePath(), "capture", "--arm", "--timeout", "10"});
  ASSERT_EQ(armed.status, 0) << armed.err;
  const ToolRun capture = runTool({"--port", sim.devicePath(), "capture", "--number", "1"});
  ASSERT_EQ(capture.status, 0) << capture.err;
  ASSERT_EQ(capture.out, armed.out);
  for (const std::string &address : {bridge.rawAddress(), bridge.rfc2217Address()}) {
    const ToolRun run = runTool({"--port", address, "identify"});
    ASSERT_EQ(run.status, 0) << address << ": " << run.err;
    // The same instrument, and the port named by its address.
    EXPECT_THAT(run.out, HasSubstr("Port:                COM: 1 (" + address + ")\n"));
    const auto belowPort = [](const std::string &out) { return out.substr(out.find('\n') + 1); };
    EXPECT_EQ(belowPort(run.out), belowPort(direct.out));

    // The same capture block, and a setting that reaches the instrument.
    const ToolRun downloaded = runTool({"--port", address, "capture", "--number", "1"});
    EXPECT_EQ(downloaded.status, 0) << downloaded.err;
    EXPECT_EQ(downloaded.out, capture.out) << address;
    const ToolRun set = runTool({"--port", address, "set", "21", "33"});
    EXPECT_EQ(set.status, 0) << set.err;
    const ToolRun get = runTool({"--port", sim.devicePath(), "get", "21"});
    EXPECT_EQ(get.out, "33\n") << get.err;
    runTool({"--port", sim.devicePath(), "set", "21", "20"});
  }
}

// An address mapped to a port number is listed as it is configured, without
// connecting, and is the one port kv5220 then chooses.
TEST(Kv5220Network, AMappedAddressIsListedAndChosen) {
  SimProcess sim;
  kvtest::Ser2netBridge bridge(sim.devicePath());
  ASSERT_EQ(bridge.error(), "");
  const auto env = kvtest::withEnvironment({"KV5220_PORT_4=" + bridge.rfc2217Address()});
  const ToolRun ports = runTool({"ports"}, env);
  ASSERT_EQ(ports.status, 0) << ports.err;
  EXPECT_THAT(ports.out, HasSubstr("COM: 4  " + bridge.rfc2217Address() +
                                   "  network serial server, Telnet with RFC 2217\n"));
  const ToolRun run = runTool({"get", "21"}, env);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "20\n");
}

TEST(Kv5220Network, ServersThatCannotBeReachedAreNamedWithinTheTimeOut) {
  const std::string closed = "127.0.0.1:" + std::to_string(kvtest::freeLoopbackPort());
  struct Case {
    std::string port;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {"tcp://" + closed, 3, "connection refused by " + closed + "."},
      {"rfc2217://" + closed, 3, "connection refused by " + closed + "."},
      {"tcp://kv5220-no-such-host.invalid:2000", 3, "kv5220-no-such-host.invalid: name not known"},
      {"tcp://bench2", 2, "--port: no port number in \"tcp://bench2\""},
      {"ssh://bench2:22", 2, "--port: unknown kind of network address \"ssh://\""},
  };
  for (const Case &c : cases) {
    const auto t0 = std::chrono::steady_clock::now();
    const ToolRun run = runTool({"--port", c.port, "identify"});
    EXPECT_EQ(run.status, c.status) << c.port << ": " << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.says)) << c.port;
    EXPECT_EQ(run.out, "") << c.port;
    // Within the 5 s time-out (and a process start on a busy machine).
    EXPECT_LT(secondsSince(t0), 8.0) << c.port;
  }
}

// A server that takes the connection but never answers: the open ends at the
// time-out with its words, not later.
TEST(Kv5220Network, AServerThatNeverAnswersEndsAtTheTimeOut) {
  kvtest::LoopbackListener server(0);
  server.fillQueue();
  const auto t0 = std::chrono::steady_clock::now();
  const ToolRun run = runTool({"--port", server.address(), "identify"});
  const double seconds = secondsSince(t0);
  EXPECT_EQ(run.status, 3) << run.err;
  EXPECT_THAT(run.err, HasSubstr("no answer from 127.0.0.1:" + std::to_string(server.port()) + " within 5 s"));
  EXPECT_GE(seconds, 4.9);
  EXPECT_LT(seconds, 9.0);
}

} // namespace
