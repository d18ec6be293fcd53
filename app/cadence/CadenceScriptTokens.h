// The pieces of one line of a cadence script as the editor colours them:
// commands, numbers, operators, comments, the NAME line's text and raw
// instrument commands. Colouring only: the compiler alone decides what is valid.
#pragma once

#include <string_view>
#include <vector>

namespace kv {

enum class ScriptTokenKind {
  Command,  // ON, OFF, STOP, LOOP, LOOPEND, NAME and the setting letters F P R D W T S E
  Number,   // delays, loop counts, assignment values
  Operator, // "=", "+=", "-=" … and the ":" separator
  Comment,  // ";" to the end of the line
  NameText, // the name given by NAME
  Raw,      // a raw "#" or ">" command, copied to the instrument as typed
};

struct ScriptToken {
  ScriptTokenKind kind;
  int start = 0; // index into the line
  int length = 0;
  friend bool operator==(const ScriptToken &, const ScriptToken &) = default;
};

// The tokens of one line (without its line end), in order; text that is none
// of the kinds (unknown words, stray characters) has no token.
std::vector<ScriptToken> TokenizeScriptLine(std::string_view line);

} // namespace kv
