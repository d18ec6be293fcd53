// The cadence script compiler: translates a user's ringing script (ON, OFF,
// delays, loops, generator assignments, raw commands) in one pass into the
// instrument's sequencer text, and reports the first error with its position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// Limits of the script language.
inline constexpr double kMaxSequencerCount = 1000000; // delays (ms) and loop counts
inline constexpr int kMaxNumberDigits = 10;           // register numbers, delays, loop counts
inline constexpr float kValueLimit = 32767.0f;        // magnitude of assignment values (refused from here)

// Everything one compilation reads and builds. A fresh record per compilation:
// nothing survives from one script to the next.
struct CompilerState {
  std::string source;
  std::int32_t position = 0; // 1-based index of the last character read; 0 before the first read
  std::string errorMessage;
  std::string name; // from the NAME command
  std::string output;
  std::int32_t loopDepth = 0;
};

// One compilation of one script. Use CompileScript unless you need the steps.
class SeqCompiler {
public:
  explicit SeqCompiler(std::string_view script);

  // Runs the whole compilation from a fresh state; true when there is no error.
  bool Run(std::string &name, std::string &sequencerText, std::string &errorMsg, std::int32_t &errorPos);

  const CompilerState &State() const { return state_; }

private:
  bool CompileNextCommand();
  bool CompileWordCommand(char first);
  bool CompileRawCommand(char first);
  bool CompileLoop(bool countMayFollow);
  bool CompileDelay(char first);
  bool CompileAssignment(bool wordEndedInText, char endChar);
  bool CompileValue();
  // `hasFirst`: `first` is a character already read that starts the number.
  bool ReadNumber(bool hasFirst, char first, double &value, int &digitCount);
  bool NextChar(bool skipComments, char &ch);
  void BackUpOneChar();

  bool IsLineEnd(std::int32_t position) const;
  void SkipToLineEnd();
  bool Fail(std::string message);

  CompilerState state_;
};

// Compiles `script`. Returns true when the error message is empty. On failure
// `sequencerText` holds what was emitted before the error and `errorPos` is
// the 1-based index of the last character read (0 when the script simply has
// no commands).
bool CompileScript(std::string_view script, std::string &name, std::string &sequencerText,
                   std::string &errorMsg, std::int32_t &errorPos);

// The same as one value, for callers such as the command line.
struct CompileResult {
  bool ok = false;
  std::string name;
  std::string sequencerText;
  std::string errorMsg;
  std::int32_t errorPos = 0;
};
CompileResult CompileScript(std::string_view script);

// 1-based line and column of an error position in `script`; {0, 0} when the
// position is 0 (no place to point at). Lines end at CR LF, CR or LF; a
// position on a line end belongs to the line it ends, and one past the end of
// the text points just after the last character.
struct TextLocation {
  int line = 0;
  int column = 0;
  friend bool operator==(const TextLocation &, const TextLocation &) = default;
};
TextLocation ErrorLocation(std::string_view script, std::int32_t errorPos);

} // namespace kv
