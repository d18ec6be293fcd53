#include "app/cadence/modApiSeqCompiler.h"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

constexpr char kCR = '\r';
constexpr char kLF = '\n';

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperWord(const std::string &word) {
  std::string out = word;
  for (char &c : out) {
    c = upperAscii(c);
  }
  return out;
}

// Generator settings written by single-letter commands, and their registers.
struct AssignmentCommand {
  char letter;
  const char *reg;
};
constexpr AssignmentCommand kAssignments[] = {
    {'F', "21"}, {'P', "24"}, {'R', "25"}, {'D', "22"}, {'W', "23"}, {'T', "27"}, {'S', "28"}, {'E', "29"},
};

} // namespace

SeqCompiler::SeqCompiler(std::string_view script) {
  state_.source.assign(script.data(), script.size());
}

bool SeqCompiler::Run(std::string &name, std::string &sequencerText, std::string &errorMsg,
                      std::int32_t &errorPos) {
  std::string source = std::move(state_.source);
  state_ = CompilerState{};
  state_.source = std::move(source);
  std::int32_t position = 0;
  while (CompileNextCommand()) {
  }
  if (state_.errorMessage.empty()) {
    if (state_.loopDepth > 0) {
      state_.errorMessage = "One or more loops are not closed by a 'LoopEnd' command.";
    } else if (state_.loopDepth < 0) {
      state_.errorMessage = "More 'LoopEnd' commands than loops defined.";
    }
  }
  if (!state_.errorMessage.empty()) {
    position = state_.position;
  }
  // A script that emits nothing would leave the instrument's sequencer empty;
  // that is worth saying even when the script is otherwise valid.
  if (state_.output.empty()) {
    state_.errorMessage = "No commands present in the script.";
  }
  name = state_.name;
  sequencerText = state_.output;
  errorMsg = state_.errorMessage;
  errorPos = position;
  return errorMsg.empty();
}

bool SeqCompiler::CompileNextCommand() {
  char ch = 0;
  for (;;) {
    if (!NextChar(false, ch)) {
      return false;
    }
    switch (ch) {
    case ' ':
    case '\t':
    case kLF:
    case kCR:
      continue;
    case ':':
      state_.output += ':';
      continue;
    case ';':
      SkipToLineEnd();
      return true;
    case '#':
    case '>':
      return CompileRawCommand(ch);
    default:
      break;
    }
    if (isLetter(ch)) {
      return CompileWordCommand(ch);
    }
    if (isDigit(ch)) {
      return CompileDelay(ch);
    }
    return Fail(std::string("Commands can not begin with the character '") + ch + "'.");
  }
}

bool SeqCompiler::CompileWordCommand(char first) {
  std::string word(1, first);
  char ch = 0;
  bool endedInText = false; // a character (not the end of the text) ended the word
  bool endedByReadable = false;
  for (;;) {
    endedInText = state_.position < static_cast<std::int32_t>(state_.source.size());
    endedByReadable = NextChar(true, ch);
    if (!endedByReadable || !isLetter(ch)) {
      break;
    }
    word += ch;
  }

  const std::string upper = upperWord(word);
  if (upper == "ON" || upper == "OFF" || upper == "STOP" || upper == "LOOPEND") {
    if (upper == "ON") {
      state_.output += ">26=1:";
    } else if (upper == "OFF") {
      state_.output += ">26=0:";
    } else if (upper == "STOP") {
      state_.output += "#10(0):";
    } else {
      state_.output += "#6(6):";
      --state_.loopDepth;
    }
    BackUpOneChar();
    return true;
  }
  if (upper == "LOOP") {
    const bool ok = CompileLoop(endedByReadable);
    ++state_.loopDepth;
    return ok;
  }
  if (upper == "NAME") {
    if (!endedByReadable || ch != ' ') {
      return Fail("Require at least one space character following the 'NAME' command.");
    }
    if (!state_.name.empty()) {
      return Fail("Only one 'NAME' command can be used.");
    }
    std::string name;
    while (NextChar(true, ch)) {
      if (static_cast<unsigned char>(ch) < 32) {
        continue;
      }
      if (ch == ' ' && name.empty()) {
        continue;
      }
      name += ch;
    }
    if (name.empty()) {
      return Fail("No name was supplied.");
    }
    state_.name = std::move(name);
    return true;
  }
  if (upper.size() == 1) {
    for (const AssignmentCommand &cmd : kAssignments) {
      if (cmd.letter == upper[0]) {
        state_.output += '>';
        state_.output += cmd.reg;
        return CompileAssignment(endedInText, ch);
      }
    }
  }
  return Fail("The command '" + word + "' is unknown and invalid.");
}

bool SeqCompiler::CompileRawCommand(char first) {
  state_.output += first;
  double reg = 0;
  int digits = 0;
  if (!ReadNumber(false, 0, reg, digits)) {
    return false;
  }
  if (digits == 0 || reg == 0) {
    return Fail("Invalid register number specified.");
  }
  BackUpOneChar();
  // The rest of the command goes to the instrument as typed, up to white space.
  // A tab or line feed ends it as a space does: neither belongs in sequencer text.
  char ch = 0;
  while (NextChar(true, ch)) {
    if (ch == ' ' || ch == '\t' || ch == kLF) {
      break;
    }
    state_.output += ch;
  }
  return true;
}

bool SeqCompiler::CompileLoop(bool countMayFollow) {
  state_.output += "#6(5,";
  double count = 0;
  int digits = 0;
  // The count stands on the LOOP line. When the word already ended that line
  // (a CR, a bare LF or a comment), a number on the next line is a delay.
  if (!countMayFollow) {
    state_.output += "-1):";
    return true;
  }
  if (!ReadNumber(false, 0, count, digits)) {
    return false;
  }
  if (digits > 0) {
    if (count == 0) {
      return Fail("A loop count of zero is invalid.");
    }
    if (count > kMaxSequencerCount) {
      return Fail("The maximum loop count of 1000000 has been exceeded.");
    }
  } else {
    state_.output += "-1";
  }
  state_.output += "):";
  BackUpOneChar();
  return true;
}

bool SeqCompiler::CompileDelay(char first) {
  state_.output += "#6(9,";
  double ms = 0;
  int digits = 0;
  if (!ReadNumber(true, first, ms, digits)) {
    return false;
  }
  if (ms > kMaxSequencerCount) {
    return Fail("The maximum wait time of 1000000 has been exceeded.");
  }
  state_.output += "):";
  BackUpOneChar();
  return true;
}

bool SeqCompiler::CompileAssignment(bool wordEndedInText, char endChar) {
  bool operatorSeen = false;
  char ch = endChar;
  // The character that ended the command word comes first, even a CR: an
  // operator may then still follow on the next line.
  bool haveChar = wordEndedInText;
  for (;;) {
    if (!haveChar && !NextChar(true, ch)) {
      break;
    }
    haveChar = false;
    switch (ch) {
    case '=': {
      state_.output += '=';
      if (!CompileValue()) {
        return false;
      }
      state_.output += ':';
      return state_.errorMessage.empty();
    }
    case '+':
    case '-':
    case '&':
    case '|':
    case '^':
    case '~':
      state_.output += ch;
      if (operatorSeen) {
        return Fail("Invalid operator specified.");
      }
      operatorSeen = true;
      continue;
    case ' ':
      // These errors let the scan go on, so that a later "=" still takes its value.
      if (operatorSeen && state_.errorMessage.empty()) {
        state_.errorMessage = "Invalid operator specified.";
      }
      continue;
    default:
      if (state_.errorMessage.empty()) {
        state_.errorMessage = "Invalid or missing operator.";
      }
      continue;
    }
  }
  state_.errorMessage = "No operator specified.";
  return false;
}

bool SeqCompiler::CompileValue() {
  bool anyChar = false;    // any of sign, digit or point written
  bool digitTaken = false; // the value has a number in it
  bool pointSeen = false;
  float magnitude = 0.0f; // single precision, as the limit check has always been made
  float scale = 1.0f;
  char ch = 0;
  while (NextChar(true, ch)) {
    if (ch == ' ' && !anyChar) {
      continue;
    }
    if (isDigit(ch)) {
      state_.output += ch;
      anyChar = true;
      digitTaken = true;
      const float digit = static_cast<float>(ch - '0');
      if (!pointSeen) {
        magnitude = magnitude * 10.0f;
        magnitude = magnitude + digit;
      } else {
        scale = scale / 10.0f;
        const float part = digit * scale;
        magnitude = magnitude + part;
      }
      if (magnitude >= kValueLimit) {
        return Fail("Value exceeds the absolute limit of 32768.");
      }
      continue;
    }
    if (ch == '-') {
      if (anyChar) {
        return Fail("A negative sign can only appear in front a number.");
      }
      state_.output += ch;
      anyChar = true;
      continue;
    }
    if (ch == '.') {
      if (pointSeen) {
        return Fail("Invalid numeric value.");
      }
      state_.output += ch;
      anyChar = true;
      pointSeen = true;
      continue;
    }
    break; // any other character ends the value and is consumed
  }
  // Without a digit the instrument would refuse the command later, with no hint
  // where the script is wrong.
  if (!digitTaken) {
    return Fail("No value specified.");
  }
  return true;
}

bool SeqCompiler::ReadNumber(bool hasFirst, char first, double &value, int &digitCount) {
  value = 0;
  digitCount = 0;
  char ch = first;
  bool haveChar = hasFirst;
  for (;;) {
    if (!haveChar && !NextChar(true, ch)) {
      return true;
    }
    haveChar = false;
    if (ch == ' ' && digitCount == 0) {
      continue;
    }
    if (!isDigit(ch)) {
      return true;
    }
    if (++digitCount > kMaxNumberDigits) {
      return Fail("Too many digits used.");
    }
    state_.output += ch;
    value = value * 10 + (ch - '0');
  }
}

bool SeqCompiler::NextChar(bool skipComments, char &ch) {
  const auto length = static_cast<std::int32_t>(state_.source.size());
  // Past the end the position stays one beyond the last character, so that an
  // error position always lies within or just after the text.
  if (state_.position <= length) {
    ++state_.position;
  }
  if (state_.position > length) {
    return false;
  }
  ch = state_.source[static_cast<std::size_t>(state_.position - 1)];
  if (IsLineEnd(state_.position)) {
    return !skipComments;
  }
  if (ch == ';' && skipComments) {
    SkipToLineEnd();
    return false;
  }
  return true;
}

void SeqCompiler::BackUpOneChar() {
  if (state_.position > 1) {
    --state_.position;
  }
}

// A CR ends a line; so does an LF that does not follow a CR, so scripts with
// Unix or old Mac line ends read the same as CR LF ones.
bool SeqCompiler::IsLineEnd(std::int32_t position) const {
  const char c = state_.source[static_cast<std::size_t>(position - 1)];
  if (c == kCR) {
    return true;
  }
  return c == kLF && !(position >= 2 && state_.source[static_cast<std::size_t>(position - 2)] == kCR);
}

// From a ";", stands on the line end that closes the comment, or past the end.
void SeqCompiler::SkipToLineEnd() {
  const auto length = static_cast<std::int32_t>(state_.source.size());
  while (state_.position <= length) {
    ++state_.position;
    if (state_.position > length || IsLineEnd(state_.position)) {
      return;
    }
  }
}

// The first error stands; later steps only stop.
bool SeqCompiler::Fail(std::string message) {
  if (state_.errorMessage.empty()) {
    state_.errorMessage = std::move(message);
  }
  return false;
}

bool CompileScript(std::string_view script, std::string &name, std::string &sequencerText,
                   std::string &errorMsg, std::int32_t &errorPos) {
  SeqCompiler compiler(script);
  return compiler.Run(name, sequencerText, errorMsg, errorPos);
}

CompileResult CompileScript(std::string_view script) {
  CompileResult result;
  result.ok = CompileScript(script, result.name, result.sequencerText, result.errorMsg, result.errorPos);
  return result;
}

TextLocation ErrorLocation(std::string_view script, std::int32_t errorPos) {
  if (errorPos <= 0) {
    return {};
  }
  const std::size_t length = script.size();
  const std::size_t index = std::min(static_cast<std::size_t>(errorPos), length + 1) - 1;
  int line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < index; ++i) {
    if (script[i] == kCR) {
      if (i + 1 < length && script[i + 1] == kLF) {
        if (i + 1 == index) {
          break; // the LF of this line's CR LF
        }
        ++i;
      }
      ++line;
      lineStart = i + 1;
    } else if (script[i] == kLF) {
      ++line;
      lineStart = i + 1;
    }
  }
  return {line, static_cast<int>(index - lineStart) + 1};
}

} // namespace kv
