// Command frames as the instrument accepts them: every command-error number is
// reachable, and good frames get one response per command.
#include "SimFixture.h"
#include "sim/CommandParser.h"

#include <string>

using simtest::SimFixture;

namespace {

struct Case {
  const char *frame;
  const char *response; // without the closing CR
};

class FrameAcceptance : public SimFixture {};

TEST_F(FrameAcceptance, EachRuleHasItsAnswer) {
  startSim();
  const Case cases[] = {
      // Good frames: one response per command, SET answered "*OK", frame ID with its checksum.
      {"?21:@1", "$20:1,220"},
      {">21=25:?21", "$*OK:25"},
      {">21=25.500000:?21", "$*OK:25.5"},
      {">21+=x2:?21", "$*OK:27.5"},
      {">21=20", "$*OK"},
      {"#4(67,68)", "$200,100"},
      {"?44", "$0,200"},
      // 1 unknown command character, also an empty command.
      {"Z1", "$*HUH,1,0,90"},
      {"?21::?21", "$20:*HUH,1,4,58:20"},
      {"", "$*HUH,1,0,13"},
      // 2 register number missing, too long or unknown.
      {"?x", "$*HUH,2,1,120"},
      {"?123456", "$*HUH,2,1,49"},
      {"?2", "$*HUH,2,1,50"},
      // 3 bad terminator.
      {"?21;", "$*HUH,3,3,59"},
      {"#4(67)x", "$*HUH,3,6,120"},
      // 4 bad SET operator, and an operator register 9 does not take.
      {">21*5", "$*HUH,4,3,42"},
      {">21+5", "$*HUH,4,4,53"},
      {">9-='a", "$*HUH,4,2,45"},
      // 5 DO without "(" or without ")".
      {"#4", "$*HUH,5,2,13"},
      {"#4(67:?21", "$*HUH,5,5,58:20"},
      // 6 parameter that starts with no type marker.
      {"#4(,)", "$*HUH,6,3,44"},
      {">21=.5", "$*HUH,6,4,46"},
      {"@5,", "$*HUH,6,3,13"},
      // 7 more than 7 parameters.
      {"#4(1,2,3,4,5,6,7,8)", "$*HUH,7,17,56"},
      // 8 incomplete: "-" or "x" without digits, "%" without two characters.
      {"#4(-)", "$*HUH,8,4,41"},
      {"#4(x)", "$*HUH,8,4,41"},
      {">9='a%4", "$*HUH,8,7,13"},
      // 9 hex longer than 8, fixed point beyond 32767, bad character in a number.
      {">21=x123456789", "$*HUH,9,13,57"},
      {">21=40000.0", "$*HUH,9,4,52"},
      {">21=1.5.5", "$*HUH,9,7,46"},
      // 10 raw control character in a string.
      {"#4(1,'a\tb')", "$*HUH,10,7,9"},
      // 11 escape with a non-hexadecimal or lower-case digit.
      {">9='a%4g", "$*HUH,11,7,103"},
      {">9='a%3a", "$*HUH,11,7,97"},
      // 12 wrong count or type of parameters.
      {">21='a", "$*HUH,12,4,39"},
      {">21=1,2", "$*HUH,12,6,50"},
      {">23=1.5", "$*HUH,12,4,49"},
      {">21=40000", "$*HUH,12,4,52"},
      // 13 command the register does not support.
      {">1=3", "$*HUH,13,0,62"},
      {"#21(1)", "$*HUH,13,0,35"},
      // 14 well formed but refused: the third field is the failure code.
      {"#4(999)", "$*HUH,14,3,2"},
      {">21=500", "$*HUH,14,4,1"},
      {"#5(1,2)", "$*HUH,14,3,5"},
      {"#6(9,100)", "$*HUH,14,3,8"},
      // 15 frame checksum differs: computed and received sums.
      {"?21:@7,1", "$20:*HUH,15,220,1"},
      {"?21:@7,220", "$20:7,220"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(client->ask(c.frame), std::string(c.response) + "\r") << "frame: " << c.frame;
}

TEST_F(FrameAcceptance, StringsRoundTripWithEscapes) {
  startSim();
  const std::string text = "a:b,c)d%e";
  EXPECT_EQ(client->ask(">9=" + simtest::quoted(text) + ":?9"), "$*OK:9,4087\r");
  // A frame longer than the instrument takes gets no response, only a notice.
  client->send("?21:" + std::string(600, '1'));
  const std::string notice = client->nextFrame();
  EXPECT_EQ(notice.rfind("!*ERR,1,x4,4,", 0), 0u) << notice;
  EXPECT_NE(notice.find("'Command frame of 604 characters refused."), std::string::npos) << notice;
  EXPECT_EQ(client->ask("?21"), "$20\r");
}

TEST(CommandParser, SplitsAtTerminatorsAndKeepsPositions) {
  const auto cmds = kvsim::parseFrame("#6(1.5,-3,'x%25y):>9+='q:@12");
  ASSERT_EQ(cmds.size(), 3u);
  ASSERT_FALSE(cmds[0].failed);
  ASSERT_EQ(cmds[0].params.size(), 3u);
  EXPECT_EQ(cmds[0].params[0].type, kvsim::Value::Type::Fixed);
  EXPECT_DOUBLE_EQ(cmds[0].params[0].d, 1.5);
  EXPECT_EQ(cmds[0].params[1].i, -3);
  EXPECT_EQ(cmds[0].params[2].s, "x%y");
  EXPECT_EQ(cmds[1].kind, kvsim::CmdKind::Set);
  EXPECT_EQ(cmds[1].op, kvsim::SetOp::Add);
  EXPECT_EQ(cmds[2].kind, kvsim::CmdKind::FrameId);
  EXPECT_EQ(cmds[2].reg, 12);
  EXPECT_EQ(cmds[2].start, 25);
}

} // namespace
