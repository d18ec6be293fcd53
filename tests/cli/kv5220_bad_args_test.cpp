// Bad command lines: each is refused with a message that names the bad
// argument and a non-zero exit status, and nothing crashes.
#include "cli/RunTool.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// One refused command line: its arguments, the exit status it must end with, and a fragment that
// standard error must contain.
struct BadCase {
  std::vector<std::string> args;
  int status;
  std::string message; // part of standard error
};

class BadArguments : public ::testing::TestWithParam<BadCase> {};

// Each case must end with its status, name its cause on standard error and print nothing on
// standard output, so a refusal leaves no partial result behind.
TEST_P(BadArguments, AreRefusedWithTheirCause) {
  const BadCase &c = GetParam();
  const kvtest::ToolRun run = kvtest::runTool(c.args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
}

// The statuses in the table are 2 for a command line that is wrong in itself, 1 for a script file
// that cannot be read, and 3 for a port that cannot be opened.
INSTANTIATE_TEST_SUITE_P(
    Kv5220, BadArguments,
    ::testing::Values(
        BadCase{{}, 2, "missing command"}, BadCase{{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        BadCase{{"--bogus", "identify"}, 2, "unknown option '--bogus'"},
        BadCase{{"--port"}, 2, "'--port' needs a value"},
        BadCase{{"--port", "LPT: 1", "identify"}, 2, "--port: 'LPT: 1'"},
        BadCase{{"--port", "COM: 21", "identify"}, 2, "--port: 'COM: 21'"},
        BadCase{{"--port", "COM:3", "identify"}, 2, "--port: 'COM:3'"},
        BadCase{{"--port", "7", "identify"}, 2, "--port: '7'"},
        BadCase{
            {"--port", "COM: 1", "--simulate", "identify"}, 2, "--port and --simulate exclude each other"},
        BadCase{{"--simulate", "identify", "extra"}, 2, "unexpected argument 'extra'"},
        BadCase{{"--simulate", "get"}, 2, "missing REG"},
        BadCase{{"--simulate", "get", "abc"}, 2, "register: 'abc' is not a whole number from 1 to 65535"},
        BadCase{{"--simulate", "get", "0"}, 2, "register: '0'"},
        BadCase{{"--simulate", "get", "65536"}, 2, "register: '65536'"},
        BadCase{{"--simulate", "get", "21", "NX"}, 2, "signature 'NX'"},
        BadCase{{"--simulate", "get", "21", "NNNNNNNNN"}, 2, "signature 'NNNNNNNNN'"},
        BadCase{{"--simulate", "set", "21"}, 2, "missing VALUE"},
        BadCase{{"--simulate", "set", "21", "="}, 2, "missing VALUE"},
        BadCase{
            {"--simulate", "do", "4", "1", "2", "3", "4", "5", "6", "7", "8"}, 2, "at most 7 values, not 8"},
        BadCase{{"--simulate", "measure", "--count", "x"}, 2, "--count: 'x'"},
        BadCase{{"--simulate", "measure", "--count", "-1"}, 2, "--count: '-1'"},
        BadCase{{"--simulate", "measure", "--interval", "1.5"}, 2, "--interval: '1.5'"},
        BadCase{{"--simulate", "measure", "--format", "xml"}, 2, "--format: 'xml'"},
        BadCase{{"--simulate", "measure", "--count"}, 2, "'--count' needs a value"},
        BadCase{{"--simulate", "measure", "--colour"}, 2, "unknown option '--colour'"},
        BadCase{{"--simulate", "ring", "--seconds", "soon"}, 2, "--seconds: 'soon'"},
        BadCase{{"--simulate", "ring", "--seconds", "nan"}, 2, "--seconds: 'nan'"},
        BadCase{{"--simulate", "ring", "--cadence", "Triple Ringing"}, 2, "--cadence: 'Triple Ringing'"},
        BadCase{{"--simulate", "capture", "--number", "256"}, 2, "--number: '256'"},
        BadCase{{"--simulate", "capture", "--timeout", "-3"}, 2, "--timeout: '-3'"},
        BadCase{{"--simulate", "--json", "capture"}, 2, "--out"},
        BadCase{{"compile", "a.cad", "b.cad"}, 2, "one script file at most"},
        BadCase{{"compile", "/nonexistent/cadence.cad"}, 1, "cannot read '/nonexistent/cadence.cad'"},
        BadCase{{"compile", "/"}, 1, "cannot read '/'"},
        BadCase{{"--port", "/nonexistent/ttyKV", "identify"}, 3, "/nonexistent/ttyKV"}),
    // The case's number and its command line in letters and digits, e.g.
    // "4_port_LPT_1_identify" (the number keeps "set 21" and "set 21 =" apart).
    [](const ::testing::TestParamInfo<BadCase> &info) {
      // The index comes first, so the name is never empty and back() always has a character to
      // look at. Each argument adds "_" and its letters and digits, and any run of other
      // characters shrinks to one "_". For example, case 17, "--simulate set 21 =", builds
      // "17_simulate_set_21_" and then loses the final underscore, which keeps it apart from case
      // 16's "16_simulate_set_21".
      std::string name = std::to_string(info.index);
      for (const std::string &arg : info.param.args) {
        name += '_';
        for (const char c : arg) {
          // The cast keeps bytes from 0x80 up out of the negative range, where isalnum's behaviour
          // is undefined.
          const bool kept = std::isalnum(static_cast<unsigned char>(c)) != 0;
          if (kept) {
            name += c;
          } else if (name.back() != '_') {
            name += '_';
          }
        }
      }
      // Trailing separators are dropped; at the latest the loop stops at the index digits.
      while (name.back() == '_') {
        name.pop_back();
      }
      return name;
    });

} // namespace
