/*
 * Tests CompileScript, which turns a cadence script into sequencer text and a name, plus a message
 * and a position when it fails. Both the form that returns a result and the form that fills
 * reference outputs are covered. A table pairs each script with its exact output and message; on
 * failure the output is the partial text written before the error. Further tests check how names
 * are trimmed, where errors are placed, how ErrorLocation maps a position to line and column, and
 * that one compilation leaves nothing for the next.
 */
#include "app/cadence/modApiSeqCompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv::CompileScript;

TEST(SeqCompiler, DoubleRingingCompilesToTheEightyCharacterSequence) {
  const auto r = CompileScript("Name Double Ringing\r\nLoop\r\n  On 700 Off 600 On 700 Off 4000\r\nLoopEnd");
  ASSERT_TRUE(r.ok) << r.errorMsg;
  EXPECT_EQ(r.name, "Double Ringing");
  EXPECT_EQ(r.sequencerText,
            "#6(5,-1):>26=1:#6(9,700):>26=0:#6(9,600):>26=1:#6(9,700):>26=0:#6(9,4000):#6(6):");
  EXPECT_EQ(r.sequencerText.size(), 80u);
  EXPECT_EQ(r.errorMsg, "");
  EXPECT_EQ(r.errorPos, 0);
}

TEST(SeqCompiler, ReferenceSignatureFillsEveryOutput) {
  std::string name = "old", text = "old", msg = "old";
  std::int32_t pos = -1;
  // "Name X\r\n" is 8 characters, "ON\r\n" is 4 and "Bogus" is 5, so the script has 17 and the
  // position 18 is one past its end.
  EXPECT_FALSE(CompileScript("Name X\r\nON\r\nBogus", name, text, msg, pos));
  EXPECT_EQ(name, "X");
  EXPECT_EQ(text, ">26=1:");
  EXPECT_EQ(msg, "The command 'Bogus' is unknown and invalid.");
  EXPECT_EQ(pos, 18); // one past the last character
  EXPECT_TRUE(CompileScript("OFF", name, text, msg, pos));
  // A success overwrites every output too: the name becomes empty because the script has no NAME,
  // and the position is 0.
  EXPECT_EQ(name, "");
  EXPECT_EQ(text, ">26=0:");
  EXPECT_EQ(msg, "");
  EXPECT_EQ(pos, 0);
}

struct Case {
  const char *script;
  const char *output; // full on success, partial on failure
  const char *error;  // "" for success
};

const char *const kNoCommands = "No commands present in the script.";
// In the table, 32766.99 passes while 32767, 32766.999 and -40000 get this message.
const char *const kLimit = "Value exceeds the absolute limit of 32768.";
const char *const kNoValue = "No value specified.";
const char *const kBadRegister = "Invalid register number specified.";

// In the rows, F, P, R, D, W, T, S and E become registers 21, 24, 25, 22, 23, 27, 28 and 29. A
// bare number is the wait "#6(9,n):", Loop n is "#6(5,n):" (-1 with no count), LoopEnd is "#6(6):"
// and Stop is "#10(0):". A failing row's output stops where the error was found, so "Loop 0"
// leaves "#6(5,0" without its closing.
const std::vector<Case> kCases = {
    // empty scripts
    {"", "", kNoCommands},
    {"Name Only A Name\r\n", "", kNoCommands},
    {"Xyz", "", kNoCommands}, // nothing emitted, so that message wins
    // separators and comments
    {"ON:OFF", ">26=1::>26=0:", ""},
    {"F=20:ON", ">21=20:>26=1:", ""},
    {"F=20 ON", ">21=20:>26=1:", ""},
    {"ON ; turn it on\r\n; a whole line\r\nOFF;x", ">26=1:>26=0:", ""},
    {"on On ON oN stop", ">26=1:>26=1:>26=1:>26=1:#10(0):", ""},
    {"ON5", ">26=1:#6(9,5):", ""},
    // loops
    {"Loop 3\r\nON 100\r\nLoopEnd", "#6(5,3):>26=1:#6(9,100):#6(6):", ""},
    {"Loop\r\n3\r\nLoopEnd", "#6(5,-1):#6(9,3):#6(6):", ""},
    {"Loop ; endless\r\n3 LoopEnd", "#6(5,-1):#6(9,3):#6(6):", ""},
    {"Loop 0\r\nLoopEnd", "#6(5,0", "A loop count of zero is invalid."},
    {"Loop 1000000\r\nLoopEnd", "#6(5,1000000):#6(6):", ""},
    {"Loop 1000001\r\nLoopEnd", "#6(5,1000001", "The maximum loop count of 1000000 has been exceeded."},
    {"Loop 12345678901", "#6(5,1234567890", "Too many digits used."},
    {"LoopEnd\r\nLoop", "#6(6):#6(5,-1):", ""}, // only the final balance counts
    {"Loop\r\nON", "#6(5,-1):>26=1:", "One or more loops are not closed by a 'LoopEnd' command."},
    {"ON LoopEnd", ">26=1:#6(6):", "More 'LoopEnd' commands than loops defined."},
    // delays
    {"0", "#6(9,0):", ""},
    {"1000000", "#6(9,1000000):", ""},
    {"1000001", "#6(9,1000001", "The maximum wait time of 1000000 has been exceeded."},
    {"ON 1234567890", ">26=1:#6(9,1234567890", "The maximum wait time of 1000000 has been exceeded."},
    {"ON 12345678901", ">26=1:#6(9,1234567890", "Too many digits used."},
    // assignments: every register, operators copied as typed
    {"F=1 P=2 R=3 D=4 W=5 T=6 S=7 E=8", ">21=1:>24=2:>25=3:>22=4:>23=5:>27=6:>28=7:>29=8:", ""},
    {"f+=2 p-=3 r&=4 d|=5 w^=6 t~=7", ">21+=2:>24-=3:>25&=4:>22|=5:>23^=6:>27~=7:", ""},
    {"F = -5.5", ">21=-5.5:", ""},
    {"F=32766", ">21=32766:", ""},
    {"F=32766.99", ">21=32766.99:", ""},
    {"F=32767", ">21=32767", kLimit},
    {"F=-40000", ">21=-40000", kLimit},
    {"F=32766.999", ">21=32766.999", kLimit}, // single-precision sum reaches 32767
    {"F=5.5.5", ">21=5.5", "Invalid numeric value."},
    {"F=5-", ">21=5", "A negative sign can only appear in front a number."},
    {"F=.-5", ">21=.", "A negative sign can only appear in front a number."},
    {"F + = 2", ">21+=2:", "Invalid operator specified."},
    {"F+-=2", ">21+-", "Invalid operator specified."},
    {"F 5", ">21", "No operator specified."},
    {"F", ">21", "No operator specified."},
    {"F=", ">21=", kNoValue},
    {"F=x", ">21=", kNoValue},
    {"D=+5", ">22=", kNoValue},
    {"F=-", ">21=-", kNoValue},
    {"F=. ON", ">21=.", kNoValue},
    {"F\r\n=5", ">21=5:", "Invalid or missing operator."}, // the scan goes on into the next line
    {"Freq=5", "", kNoCommands},
    {"ON Xyz", ">26=1:", "The command 'Xyz' is unknown and invalid."},
    // raw commands
    {"#34(0,1): ON", "#34(0,1):>26=1:", ""},
    {"#34(0,1):ON", "#34(0,1):ON", ""},
    {"# 34(0,1):\tON", "#34(0,1):>26=1:", ""},
    {">21=20:;set\r\nON", ">21=20:>26=1:", ""},
    {"#(1)", "#", kBadRegister},
    {"#0(1)", "#0", kBadRegister},
    // names
    // (before any command these errors give way to the missing-commands message)
    {"ON\r\nName\r\n", ">26=1:", "Require at least one space character following the 'NAME' command."},
    {"ON\tName\tA", ">26=1:", "Require at least one space character following the 'NAME' command."},
    {"Name A\r\nON\r\nName B", ">26=1:", "Only one 'NAME' command can be used."},
    {"ON Name ; none\r\n", ">26=1:", "No name was supplied."},
    {"Name A\r\nName B\r\nON", "", kNoCommands},
    // other characters
    {"ON (", ">26=1:", "Commands can not begin with the character '('."},
    // line ends other than CR LF read the same
    {"Loop 2\nON 5 ; c\nOFF\nLoopEnd", "#6(5,2):>26=1:#6(9,5):>26=0:#6(6):", ""},
    {"Loop\n3\rLoopEnd", "#6(5,-1):#6(9,3):#6(6):", ""},
    {"Loop;c\r3\rLoopEnd", "#6(5,-1):#6(9,3):#6(6):", ""},
};

TEST(SeqCompiler, ScriptsCompileToTheirTextOrFailWithTheirMessage) {
  for (const Case &c : kCases) {
    SCOPED_TRACE(::testing::Message() << "script: \"" << c.script << "\"");
    const auto r = CompileScript(c.script);
    // A row succeeds exactly when its error is empty; the message and the text are compared even
    // on failure.
    EXPECT_EQ(r.ok, std::string(c.error).empty());
    EXPECT_EQ(r.errorMsg, c.error);
    EXPECT_EQ(r.sequencerText, c.output);
    // A successful compile reports position 0.
    if (r.ok) {
      EXPECT_EQ(r.errorPos, 0);
    }
  }
}

TEST(SeqCompiler, NameDropsLeadingSpacesAndControlsButKeepsTrailingSpaces) {
  // The control byte and the leading spaces are dropped, while the two spaces before the comment
  // stay, giving "Fast Ring  ".
  const auto r = CompileScript("Name   Fast\x01 Ring  ;c\r\nON");
  ASSERT_TRUE(r.ok) << r.errorMsg;
  EXPECT_EQ(r.name, "Fast Ring  ");
  const auto lf = CompileScript("Name A\nON");
  ASSERT_TRUE(lf.ok) << lf.errorMsg;
  EXPECT_EQ(lf.name, "A");
}

struct PositionCase {
  const char *script;
  std::int32_t pos;
  kv::TextLocation where;
};

TEST(SeqCompiler, ErrorPositionIsTheLastCharacterRead) {
  const std::vector<PositionCase> cases = {
      {"ON (", 4, {1, 4}},              // the offending character
      {"ON\r\nF 5\r\nOFF", 8, {2, 4}},  // the CR where the operator ran out
      {"Loop 0\r\nLoopEnd", 7, {1, 7}}, // the CR that ended the count
      {"F + = 2", 8, {1, 8}},           // reported after the value
      {"ON\r\nXyz", 8, {2, 4}},         // one past the end
      {"Loop\r\nON", 9, {2, 3}},        // loop balance: where the scan ended
      {"ON\nF 5\nOFF", 7, {2, 4}},      // bare LF ends a line
      {"Xyz", 4, {1, 4}},               // replaced message keeps the position
      {"Name X\r\n", 0, {0, 0}},        // only the missing-commands check
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.script);
    const auto r = CompileScript(c.script);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errorPos, c.pos);
    EXPECT_EQ(kv::ErrorLocation(c.script, r.errorPos), c.where);
  }
}

TEST(SeqCompiler, ErrorLocationCountsEveryLineEndOnce) {
  const std::string text = "ab\r\ncd\ref\ngh";
  EXPECT_EQ(kv::ErrorLocation(text, 3), (kv::TextLocation{1, 3})); // CR of line 1
  EXPECT_EQ(kv::ErrorLocation(text, 4), (kv::TextLocation{1, 4})); // its LF
  EXPECT_EQ(kv::ErrorLocation(text, 5), (kv::TextLocation{2, 1}));
  EXPECT_EQ(kv::ErrorLocation(text, 8), (kv::TextLocation{3, 1}));
  EXPECT_EQ(kv::ErrorLocation(text, 11), (kv::TextLocation{4, 1}));
  EXPECT_EQ(kv::ErrorLocation(text, 13), (kv::TextLocation{4, 3}));
  EXPECT_EQ(kv::ErrorLocation(text, 99), (kv::TextLocation{4, 3}));
  EXPECT_EQ(kv::ErrorLocation(text, 0), (kv::TextLocation{0, 0}));
}

TEST(SeqCompiler, EachCompilationStartsFresh) {
  // The failed compile of a named script leaves no name behind: the next result's name is empty.
  EXPECT_FALSE(CompileScript("Name A\r\nLoop").ok);
  const auto r = CompileScript("ON");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(r.sequencerText, ">26=1:");
}

} // namespace
