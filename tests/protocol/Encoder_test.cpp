/*
 * Tests how commands are joined into one pending frame and sent. Numbers and texts become wire
 * text, each command is checked for kind, operator, count, length and finite numbers, and
 * SendFrame adds an '@' frame ID and writes the frame with a CR. Each test builds an EncoderWorld,
 * adds commands through its add helper, then checks the frame text, the bytes written to the
 * scripted link, the comm log or the errors drained from the queue.
 */
#include "app/protocol/PendingFrame.h"
#include "protocol/ScriptedLink.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using kv::CommandKind;
using kv::MakeParameters;
using kv::SetOperator;
using kvtest::drainErrors;

// Members are built in declaration order, and each takes references to members above it: the log
// to the clock, the queue to the log, the context to all of them. Reordering the fields would hand
// unconstructed objects to those constructors.
struct EncoderWorld {
  kvtest::FakeClock clock;
  kv::CommLog log{clock};
  kv::ErrorQueue errors{log};
  kvtest::ScriptedLink link{clock};
  kv::DeviceContext ctx{1, errors, log, clock, link};
  kv::PendingFrame frame;
  kv::AsyncState async;

  // The operator defaults to Assign and the signature to an empty string. The return is 0 when the
  // command was added, otherwise the refusal code.
  std::int32_t add(CommandKind kind, std::int32_t reg, const kv::ParameterList &p = {},
                   SetOperator op = SetOperator::Assign, const std::string &sig = "") {
    return frame.AddCommand(ctx, kind, reg, op, p, sig);
  }
};

struct NumberCase {
  double value;
  const char *text;
};

// Whole values have no decimal point, including -12, 0 and 1e15, and -0.0 prints as 0. Any value
// with a fractional part gets exactly six decimals, even when they round away: 0.0000001 gives
// 0.000000 and 2.0000004 gives 2.000000.
void expectNumberForms() {
  const NumberCase cases[] = {
      {3.0, "3"},
      {3.25, "3.250000"},
      {-2.5, "-2.500000"},
      {0.0000001, "0.000000"},
      {-12, "-12"},
      {-0.25, "-0.250000"},
      {0.0, "0"},
      {-0.0, "0"},
      {1.5, "1.500000"},
      {2.0000004, "2.000000"},
      {1e15, "1000000000000000"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::formatWireNumber(c.value), c.text) << c.value;
  }
}

TEST(ParameterText, NumbersAreWrittenAsIntegersOrWithSixDecimals) {
  expectNumberForms();
}

TEST(ParameterText, NumberFormIgnoresACommaDecimalLocale) {
  kvtest::ScopedLocale locale;
  ASSERT_TRUE(locale.active());
  expectNumberForms();
  EXPECT_EQ(kv::FormatParameters(MakeParameters({1.5, -3, "x,y"})), "1.500000,-3,'x%2Cy");
}

// Every text starts with an apostrophe. ':', ',', ')', '%' and control bytes become '%' plus two
// uppercase hex digits. The apostrophe, '(' and bytes 0x7F and above pass unchanged, so an empty
// text is the apostrophe alone.
TEST(ParameterText, TextsEscapeTheSeparatorsPercentAndControlCharacters) {
  EXPECT_EQ(kv::formatWireText("a:b,c)d%e\r"), "'a%3Ab%2Cc%29d%25e%0D");
  EXPECT_EQ(kv::formatWireText(""), "'");
  EXPECT_EQ(kv::formatWireText("it's (x)"), "'it's (x%29");
  EXPECT_EQ(kv::formatWireText(std::string("\x1f\x7f\xe9", 3)), "'%1F\x7f\xe9");
}

// The eighth value is dropped, so Count is 7 with one 'N' per number. An unconvertible input still
// takes its slot as the number 0, which gives the signature SNN and the 0 in the middle of the
// formatted list.
TEST(MakeParameters, KeepsSevenValuesAndStoresUnconvertibleValuesAsZero) {
  const auto p = MakeParameters({1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(p.Count, 7);
  EXPECT_EQ(p.Signature, "NNNNNNN");
  EXPECT_EQ(kv::parameterNumber(p.Values[6]), 7);

  const auto q = MakeParameters({"abc", kv::ParameterInput::unconvertible(), 2.5});
  EXPECT_EQ(q.Signature, "SNN");
  EXPECT_EQ(kv::parameterText(q.Values[0]), "abc");
  EXPECT_EQ(kv::parameterNumber(q.Values[1]), 0);
  EXPECT_EQ(kv::FormatParameters(q), "'abc,0,2.500000");
  EXPECT_EQ(kv::FormatParameters(kv::ParameterList{}), "");
}

// Get writes only '?' and the register, so its parameter 5 is not sent. Do always writes
// parentheses. Set writes '>', the register, the operator symbol, '=' and then the parameter, or
// nothing after '=' when there is none.
TEST(PendingFrame, BuildsTheWireFormOfEachCommand) {
  struct Case {
    CommandKind kind;
    std::int32_t reg;
    kv::ParameterList params;
    SetOperator op;
    const char *text;
  };
  const Case cases[] = {
      {CommandKind::Get, 1, MakeParameters({5}), SetOperator::Assign, "?1"},
      {CommandKind::Do, 6, {}, SetOperator::Assign, "#6()"},
      {CommandKind::Do, 4, MakeParameters({62}), SetOperator::Assign, "#4(62)"},
      {CommandKind::Do, 6, MakeParameters({1.5, -3}), SetOperator::Assign, "#6(1.500000,-3)"},
      {CommandKind::Set, 9, MakeParameters({"abc:def"}), SetOperator::Assign, ">9='abc%3Adef"},
      {CommandKind::Set, 9, MakeParameters({"ghi"}), SetOperator::Add, ">9+='ghi"},
      {CommandKind::Set, 5, {}, SetOperator::Assign, ">5="},
      {CommandKind::Set, 7, MakeParameters({1}), SetOperator::Subtract, ">7-=1"},
      {CommandKind::Set, 7, MakeParameters({1}), SetOperator::And, ">7&=1"},
      {CommandKind::Set, 7, MakeParameters({1}), SetOperator::Or, ">7|=1"},
      {CommandKind::Set, 7, MakeParameters({1}), SetOperator::Xor, ">7^=1"},
      {CommandKind::Set, 7, MakeParameters({1}), SetOperator::Invert, ">7~=1"},
  };
  for (const Case &c : cases) {
    EncoderWorld w;
    ASSERT_EQ(w.add(c.kind, c.reg, c.params, c.op), 0);
    EXPECT_EQ(w.frame.Text, c.text);
    EXPECT_EQ(w.frame.Length, static_cast<std::int32_t>(w.frame.Text.size()));
  }
}

// The two commands joined by ':' plus ':@1' make the 12 logged characters. The frame ID counts as
// a third command of kind FrameId with signature NN, and indexes 3 and -1 are rejected.
TEST(PendingFrame, SendFrameAppendsTheFrameIdAndWritesTheFrameWithCR) {
  EncoderWorld w;
  ASSERT_EQ(w.add(CommandKind::Get, 1, {}, SetOperator::Assign, "SSNNNN"), 0);
  ASSERT_EQ(w.add(CommandKind::Set, 21, MakeParameters({25})), 0);
  ASSERT_EQ(w.frame.SendFrame(w.ctx, w.async), 0);
  EXPECT_EQ(w.link.written, "?1:>21=25:@1\r");
  EXPECT_TRUE(w.async.AwaitingResponse);

  bool isSent = false;
  EXPECT_EQ(w.frame.GetFrameText(isSent), "?1:>21=25:@1");
  EXPECT_TRUE(isSent);
  ASSERT_EQ(w.frame.GetCommandCount(), 3);
  CommandKind kind{};
  std::string sig;
  ASSERT_TRUE(w.frame.GetCommandInfo(0, kind, sig));
  EXPECT_EQ(kind, CommandKind::Get);
  EXPECT_EQ(sig, "SSNNNN");
  ASSERT_TRUE(w.frame.GetCommandInfo(2, kind, sig));
  EXPECT_EQ(kind, CommandKind::FrameId);
  EXPECT_EQ(sig, "NN");
  EXPECT_FALSE(w.frame.GetCommandInfo(3, kind, sig));
  EXPECT_FALSE(w.frame.GetCommandInfo(-1, kind, sig));

  // The frame as sent is logged without its CR.
  kv::CommLogValue value;
  std::int32_t type = 0, logKind = 0;
  kv::UtcTime t;
  ASSERT_TRUE(w.log.ReadCommLogEntry(value, type, logKind, t));
  EXPECT_EQ(logKind, static_cast<std::int32_t>(kv::CommLogKind::FrameTX));
  EXPECT_EQ(value.toText(), "?1:>21=25:@1");

  // The next command starts a new frame.
  ASSERT_EQ(w.add(CommandKind::Get, 2), 0);
  EXPECT_EQ(w.frame.Text, "?2");
  EXPECT_EQ(w.frame.GetCommandCount(), 1);
}

// The ID starts at 1, is 99 on the 99th frame, wraps to 0 on the 100th and is 1 again on the
// 101st. With FrameIdEnabled false, no ':@' part is written.
TEST(PendingFrame, FrameIdsRunFromOneTo99ThenZero) {
  EncoderWorld w;
  std::vector<std::string> ids;
  for (int i = 0; i < 101; ++i) {
    w.link.written.clear();
    ASSERT_EQ(w.add(CommandKind::Get, 1), 0);
    ASSERT_EQ(w.frame.SendFrame(w.ctx, w.async), 0);
    ids.push_back(w.link.written.substr(w.link.written.find('@')));
  }
  EXPECT_EQ(ids[0], "@1\r");
  EXPECT_EQ(ids[98], "@99\r");
  EXPECT_EQ(ids[99], "@0\r");
  EXPECT_EQ(ids[100], "@1\r");

  EncoderWorld off;
  off.async.FrameIdEnabled = false;
  ASSERT_EQ(off.add(CommandKind::Get, 1), 0);
  ASSERT_EQ(off.frame.SendFrame(off.ctx, off.async), 0);
  EXPECT_EQ(off.link.written, "?1\r");
}

TEST(PendingFrame, RefusalsLeaveTheFrameAsItWas) {
  // Bad kind, bad operator.
  {
    EncoderWorld w;
    ASSERT_EQ(w.add(CommandKind::Get, 1), 0);
    // Code 10 refuses an out-of-range kind and 11 an out-of-range operator. Neither changes Text
    // or the count, and each queues one error naming the bad number.
    EXPECT_EQ(w.add(static_cast<CommandKind>(7), 2), 10);
    EXPECT_EQ(w.add(CommandKind::Set, 2, MakeParameters({1}), static_cast<SetOperator>(9)), 11);
    EXPECT_EQ(w.frame.Text, "?1");
    EXPECT_EQ(w.frame.GetCommandCount(), 1);
    const auto errors = drainErrors(w.errors, 1);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, 10);
    EXPECT_EQ(errors[0].detail, "The specified command type # 7 is invalid.");
    EXPECT_EQ(errors[1].code, 11);
    EXPECT_EQ(errors[1].detail, "The specified set command operator type # 9 is invalid.");
  }
  // 31 commands plus the frame ID fit; a 33rd command is refused.
  {
    // 31 commands leave one slot, which SendFrame fills with the frame ID as the 32nd without an
    // error.
    EncoderWorld w;
    for (int i = 0; i < 31; ++i) {
      ASSERT_EQ(w.add(CommandKind::Get, 1), 0);
    }
    ASSERT_EQ(w.frame.SendFrame(w.ctx, w.async), 0);
    EXPECT_EQ(w.frame.GetCommandCount(), 32);
    EXPECT_TRUE(drainErrors(w.errors, 1).empty());

    EncoderWorld full;
    for (int i = 0; i < 32; ++i) {
      ASSERT_EQ(full.add(CommandKind::Get, 1), 0);
    }
    const std::string before = full.frame.Text;
    EXPECT_EQ(full.add(CommandKind::Get, 1), 60);
    EXPECT_EQ(full.frame.Text, before);
    EXPECT_EQ(full.frame.GetCommandCount(), 32);
    const auto errors = drainErrors(full.errors, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].detail, "The maximum number of commands allowed in a frame is 32.");
  }
  // Exactly 510 characters are accepted; 511 are refused.
  {
    // The first command is 504 characters. ':>123=1' adds 7 and would reach 511, so it is refused
    // with 12; ':>12=1' adds 6 and reaches exactly 510. After that, even the 3-character ':?1' is
    // refused.
    EncoderWorld w;
    ASSERT_EQ(w.add(CommandKind::Set, 9, MakeParameters({std::string(500, 'a')})), 0); // ">9='" + 500 = 504
    ASSERT_EQ(w.frame.Length, 504);
    EXPECT_EQ(w.add(CommandKind::Set, 123, MakeParameters({1})), 12); // ":>123=1" would make 511
    EXPECT_EQ(w.frame.Length, 504);
    ASSERT_EQ(w.add(CommandKind::Set, 12, MakeParameters({1})), 0); // ":>12=1" makes exactly 510
    EXPECT_EQ(w.frame.Length, 510);
    EXPECT_EQ(w.add(CommandKind::Get, 1), 12);
    EXPECT_EQ(w.frame.Length, 510);
    const auto errors = drainErrors(w.errors, 1);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, 12);
    EXPECT_EQ(errors[0].detail,
              "Can not add a command with length 7 to an existing frame of length 504 because it "
              "exceeds the maximum frame length of 512.");
  }
  // Numbers the wire cannot carry are refused rather than sent as garbage.
  {
    EncoderWorld w;
    // The NaN is found before anything is added, and the detail counts parameters from 1.
    EXPECT_EQ(w.add(CommandKind::Do, 4, MakeParameters({1, std::numeric_limits<double>::quiet_NaN()})), 4);
    EXPECT_EQ(w.frame.GetCommandCount(), 0);
    const auto errors = drainErrors(w.errors, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].detail, "Parameter 2 is not a finite number.");
  }
}

// The 504 letters make a 508-character frame, and ':@1' would bring it to 511. The frame is sent
// without an ID and still holds one command, although CurrentFrameId has advanced to 1.
TEST(PendingFrame, FrameIdThatDoesNotFitIsLeftOut) {
  EncoderWorld w;
  ASSERT_EQ(w.add(CommandKind::Set, 9, MakeParameters({std::string(504, 'a')})), 0); // 508 characters
  ASSERT_EQ(w.frame.SendFrame(w.ctx, w.async), 0);
  EXPECT_EQ(w.link.written, ">9='" + std::string(504, 'a') + "\r");
  EXPECT_EQ(w.frame.GetCommandCount(), 1);
  EXPECT_EQ(w.async.CurrentFrameId, 1);
}

// TransmitFrame writes the frame and CR without a frame ID. A second TransmitFrame, or a SendFrame
// of the sent frame, returns 20 and writes nothing. Only the SendFrame error carries 'Sending
// command frame.'.
TEST(PendingFrame, TransmittingTwiceIsRefusedAndWritesNothing) {
  EncoderWorld w;
  ASSERT_EQ(w.add(CommandKind::Get, 1), 0);
  ASSERT_EQ(w.frame.TransmitFrame(w.ctx), 0);
  EXPECT_EQ(w.link.written, "?1\r");
  EXPECT_EQ(w.frame.TransmitFrame(w.ctx), 20);
  // SendFrame of the same frame does not start a frame holding only a frame ID.
  EXPECT_EQ(w.frame.SendFrame(w.ctx, w.async), 20);
  EXPECT_EQ(w.link.written, "?1\r");
  const auto errors = drainErrors(w.errors, 1);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].code, 20);
  EXPECT_EQ(errors[0].detail, "");
  EXPECT_EQ(errors[1].detail, "Sending command frame.");
}

// A failed write clears AwaitingResponse, because no answer can come, and still marks the frame
// sent. Only one error is queued: the one raised before the send, with SendFrame's line added as
// its last detail line.
TEST(PendingFrame, FailedWriteOwesNoResponse) {
  EncoderWorld w;
  w.async.AwaitingResponse = true; // left over from a frame whose answer was never read
  w.link.writeResult = 10005;
  w.errors.RaiseError(1, 10005, "Sending to port access error:  scripted");
  ASSERT_EQ(w.add(CommandKind::Get, 1), 0);
  EXPECT_EQ(w.frame.SendFrame(w.ctx, w.async), 10005);
  EXPECT_FALSE(w.async.AwaitingResponse);
  EXPECT_TRUE(w.frame.IsSent); // commands queued next never join the failed frame
  const auto errors = drainErrors(w.errors, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(kvtest::detailLines(errors[0].detail).back(), "Sending command frame.");
}

// ClearFrame empties Text, Length and the command list, so the next command opens a new frame with
// no leading ':'.
TEST(PendingFrame, ClearFrameStartsAFreshFrame) {
  EncoderWorld w;
  ASSERT_EQ(w.add(CommandKind::Get, 1), 0);
  ASSERT_EQ(w.add(CommandKind::Get, 2), 0);
  w.frame.ClearFrame();
  EXPECT_EQ(w.frame.Text, "");
  EXPECT_EQ(w.frame.Length, 0);
  EXPECT_EQ(w.frame.GetCommandCount(), 0);
  ASSERT_EQ(w.add(CommandKind::Get, 3), 0);
  EXPECT_EQ(w.frame.Text, "?3");
}

} // namespace
