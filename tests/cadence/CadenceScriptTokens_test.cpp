// The editor's colouring of script lines: which pieces are commands, numbers,
// operators, comments, names and raw commands.
#include "app/cadence/CadenceScriptTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kv::ScriptTokenKind;

// Each token as "<kind letter>:<text>".
std::vector<std::string> pieces(const std::string &line) {
  std::vector<std::string> out;
  for (const kv::ScriptToken &t : kv::TokenizeScriptLine(line)) {
    // Stays '?' only for a kind the switch does not cover; the single letters keep the expected
    // lists short.
    char k = '?';
    switch (t.kind) {
    case ScriptTokenKind::Command:
      k = 'C';
      break;
    case ScriptTokenKind::Number:
      k = 'N';
      break;
    case ScriptTokenKind::Operator:
      k = 'O';
      break;
    case ScriptTokenKind::Comment:
      k = ';';
      break;
    case ScriptTokenKind::NameText:
      k = 'T';
      break;
    case ScriptTokenKind::Raw:
      k = 'R';
      break;
    }
    // Each token carries an offset and a length into the line, so its text is cut from the line it
    // came from.
    out.push_back(std::string(1, k) + ":" + line.substr(static_cast<std::size_t>(t.start), static_cast<std::size_t>(t.length)));
  }
  return out;
}

TEST(CadenceScriptTokens, LinesSplitIntoTheirColouredPieces) {
  struct Case {
    std::string line;
    std::vector<std::string> expected;
  };
  // A NAME line gives one name token up to any comment, keeping the trailing space but not the
  // leading spaces. A command must match a whole word, so "NameX" and "Xyz" give none, while
  // "On700" splits at the digit. A raw command starting with '#' or '>' ends with its ':' or just
  // before a ';'.
  const Case cases[] = {
      {"  On 700 Off 600", {"C:On", "N:700", "C:Off", "N:600"}},
      {"Name Double Ringing", {"C:Name", "T:Double Ringing"}},
      {"name   Spaced ; note", {"C:name", "T:Spaced ", ";:; note"}},
      {"Loop 3", {"C:Loop", "N:3"}},
      {"LoopEnd", {"C:LoopEnd"}},
      {"F=20:ON", {"C:F", "O:=", "N:20", "O::", "C:ON"}},
      {"P += -5.5", {"C:P", "O:+=", "N:-5.5"}},
      {"d -= 3", {"C:d", "O:-=", "N:3"}},
      {"W = 2 ; square-ish", {"C:W", "O:=", "N:2", ";:; square-ish"}},
      {"; the whole line", {";:; the whole line"}},
      {"#34(0,1): ON", {"R:#34(0,1):", "C:ON"}},
      {">21=25;x", {"R:>21=25", ";:;x"}},
      {"On700", {"C:On", "N:700"}},
      {"Xyz 5", {"N:5"}},  // an unknown word is left plain
      {"NameX", {}},       // not the NAME command
      {"Stop ( )", {"C:Stop"}},
      {"", {}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(pieces(c.line), c.expected) << c.line;
  }
}

} // namespace
