/*
 * Parses a command frame in one left-to-right pass of Reader over a string_view, with pos_ as its
 * only cursor. all() reads one command per ':'-separated span. readCommand picks the kind from the
 * first character and readRegister takes the number. SET, DO and frame-id commands go on through
 * readOperator and readParams, which hands each value to the text, hex or number reader chosen by
 * its first character. A failure records the error number, the offset and the byte there, then
 * returns false up the chain, and all() skips to the next ':'.
 */
#include "sim/CommandParser.h"

#include <cmath>
#include <cstdint>

namespace kvsim {
namespace {

constexpr int kMaxParams = 7;
constexpr int kMaxRegisterDigits = 5;
// Applied to the magnitude before the sign, so fixed values run from -32767 to 32767.
constexpr double kFixedLimit = 32767.0;

class Reader {
public:
  explicit Reader(std::string_view frame) : text_(frame) {}

  // Each ':' starts another command, so "?1:" yields a GET and an Empty command, and an empty
  // frame yields one Empty command. pos_ may reach size()+1, which ends the loop.
  std::vector<Command> all() {
    std::vector<Command> out;
    do {
      Command cmd;
      cmd.start = pos_;
      if (!readCommand(cmd)) {
        cmd.failed = true;
        // The error keeps the offset where the fault was found; only reading moves on to the next
        // ':'.
        skipToTerminator();
      }
      cmd.end = pos_;
      out.push_back(std::move(cmd));
      ++pos_; // step over ":" (or past the end)
    } while (pos_ <= size());
    return out;
  }

private:
  struct Fail {};

  int size() const { return static_cast<int>(text_.size()); }
  bool atEnd() const { return pos_ >= size(); }
  // Past the end reads as 13, the CR that ended the frame, so an error at the end reports that
  // byte.
  int peek() const { return atEnd() ? 13 : static_cast<unsigned char>(text_[pos_]); }
  bool atTerminator() const { return atEnd() || text_[pos_] == ':'; }

  bool fail(Command &cmd, int number) {
    cmd.error = CommandError{number, pos_, peek()};
    return false;
  }

  void skipToTerminator() {
    while (!atTerminator())
      ++pos_;
  }

  static bool isDigit(int c) { return c >= '0' && c <= '9'; }
  static int hexValue(int c, bool allowLower) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    if (allowLower && c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    return -1;
  }

  bool readCommand(Command &cmd) {
    if (atTerminator()) {
      // Nothing between two terminators: the command character is missing.
      cmd.kind = CmdKind::Empty;
      return true;
    }
    const char c = text_[pos_];
    switch (c) {
    case '?':
      cmd.kind = CmdKind::Get;
      break;
    case '>':
      cmd.kind = CmdKind::Set;
      break;
    case '#':
      cmd.kind = CmdKind::Do;
      break;
    case '@':
      cmd.kind = CmdKind::FrameId;
      break;
    default:
      return fail(cmd, 1);
    }
    ++pos_;
    if (!readRegister(cmd))
      return false;
    switch (cmd.kind) {
    case CmdKind::Get:
      // A GET takes nothing after its register digits.
      return atTerminator() || fail(cmd, 3);
    case CmdKind::Set:
      return readOperator(cmd) && readParams(cmd, false);
    case CmdKind::Do:
      // A DO needs "(" right after the register digits.
      if (atEnd() || text_[pos_] != '(')
        return fail(cmd, 5);
      ++pos_;
      if (!readParams(cmd, true))
        return false;
      return atTerminator() || fail(cmd, 3);
    case CmdKind::FrameId:
      // "@" id, optionally followed by "," and the sender's frame checksum.
      if (!atTerminator() && text_[pos_] == ',') {
        ++pos_;
        if (!readParams(cmd, false))
          return false;
        // At most one checksum value, and it must be an integer or hex value.
        if (cmd.params.size() > 1 || cmd.params[0].type == Value::Type::Text)
          return fail(cmd, 12);
        return true;
      }
      return atTerminator() || fail(cmd, 3);
    case CmdKind::Empty:
      break;
    }
    return true;
  }

  bool readRegister(Command &cmd) {
    int digits = 0;
    long value = 0;
    const int first = pos_;
    while (!atEnd() && isDigit(text_[pos_])) {
      value = value * 10 + (text_[pos_] - '0');
      ++digits;
      ++pos_;
      // A sixth digit fails, with the offset moved back to the register's first digit.
      if (digits > kMaxRegisterDigits) {
        pos_ = first;
        return fail(cmd, 2);
      }
    }
    if (digits == 0)
      return fail(cmd, 2);
    cmd.reg = static_cast<int>(value);
    return true;
  }

  bool readOperator(Command &cmd) {
    const int c = peek();
    if (c == '=') {
      cmd.op = SetOp::Assign;
      ++pos_;
      return true;
    }
    static constexpr std::string_view ops = "+-&|^~";
    const auto idx = ops.find(static_cast<char>(c));
    if (atEnd() || idx == std::string_view::npos)
      return fail(cmd, 4);
    ++pos_;
    // A compound operator needs its '=' next: ">5+1" fails with error 4 at the '1'.
    if (peek() != '=' || atEnd())
      return fail(cmd, 4);
    ++pos_;
    // The operator's position in ops plus one gives the SetOp value: '+' gives 1 and '~' gives 6.
    cmd.op = static_cast<SetOp>(idx + 1);
    return true;
  }

  // Reads parameters up to the command terminator (SET, "@") or up to and
  // including ")" (DO).
  bool readParams(Command &cmd, bool inParens) {
    // An empty list is accepted, so "#5()" and ">5=" give no parameters.
    auto closes = [&] { return inParens ? (!atEnd() && text_[pos_] == ')') : atTerminator(); };
    if (closes()) {
      if (inParens)
        ++pos_;
      return true;
    }
    for (;;) {
      // An eighth value fails with error 7 at its first character.
      if (static_cast<int>(cmd.params.size()) == kMaxParams)
        return fail(cmd, 7);
      Value v;
      v.position = pos_;
      if (!readValue(cmd, v, inParens))
        return false;
      cmd.params.push_back(std::move(v));
      if (closes()) {
        if (inParens)
          ++pos_;
        return true;
      }
      if (!atEnd() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      // Only a DO can get here: its list ran into a terminator before ")".
      return fail(cmd, 5);
    }
  }

  // ')' ends a value only inside a DO list, so in a SET text it is kept as data.
  bool endsValue(bool inParens) const {
    if (atTerminator())
      return true;
    const char c = text_[pos_];
    return c == ',' || (inParens && c == ')');
  }

  // A trailing comma before the frame's end or before ')' ends here as error 6.
  bool readValue(Command &cmd, Value &v, bool inParens) {
    const int c = peek();
    if (atEnd())
      return fail(cmd, 6);
    if (c == '\'')
      return readText(cmd, v, inParens);
    // Only lower-case 'x' starts a hex value.
    if (c == 'x')
      return readHex(cmd, v, inParens);
    if (c == '-' || isDigit(c))
      return readNumber(cmd, v, inParens);
    return fail(cmd, 6);
  }

  // Text has no closing quote and runs to the next ',', terminator or, in a DO, ')'. '%' with two
  // upper-case hex digits gives one byte, so 'A%3AB reads as A:B.
  bool readText(Command &cmd, Value &v, bool inParens) {
    v.type = Value::Type::Text;
    ++pos_;
    while (!endsValue(inParens)) {
      const int c = peek();
      // peek is unsigned, so bytes of 128 and above are accepted as they are.
      if (c < 32)
        return fail(cmd, 10);
      if (c == '%') {
        ++pos_;
        int byte = 0;
        for (int k = 0; k < 2; ++k) {
          // A '%' cut off by the frame's end is error 8; one followed by a delimiter is error 11,
          // since that character is no hex digit.
          if (atEnd())
            return fail(cmd, 8);
          const int h = hexValue(peek(), false);
          if (h < 0)
            return fail(cmd, 11);
          byte = byte * 16 + h;
          ++pos_;
        }
        v.s.push_back(static_cast<char>(byte));
        continue;
      }
      v.s.push_back(static_cast<char>(c));
      ++pos_;
    }
    return true;
  }

  // Digits may be either case. A ninth digit or a non-hex character is error 9 at that character,
  // and "x" alone is error 8; eight digits fit easily in the int64.
  bool readHex(Command &cmd, Value &v, bool inParens) {
    v.type = Value::Type::Hex;
    ++pos_;
    std::uint64_t value = 0;
    int digits = 0;
    while (!endsValue(inParens)) {
      const int h = hexValue(peek(), true);
      if (h < 0 || digits == 8)
        return fail(cmd, 9);
      value = value * 16 + static_cast<unsigned>(h);
      ++digits;
      ++pos_;
    }
    if (digits == 0)
      return fail(cmd, 8);
    v.i = static_cast<std::int64_t>(value);
    v.d = static_cast<double>(value);
    return true;
  }

  bool readNumber(Command &cmd, Value &v, bool inParens) {
    const bool negative = peek() == '-';
    if (negative)
      ++pos_;
    if (!isDigit(peek()) || atEnd())
      return fail(cmd, 8);
    std::int64_t whole = 0;
    bool tooBig = false;
    while (!atEnd() && isDigit(peek())) {
      whole = whole * 10 + (peek() - '0');
      // Saturating at 2^40 keeps a long digit string from overflowing while still marking it too
      // big.
      if (whole > (std::int64_t{1} << 40))
        tooBig = true, whole = std::int64_t{1} << 40;
      ++pos_;
    }
    bool fixed = false;
    double fraction = 0.0;
    double weight = 0.1;
    if (!atEnd() && peek() == '.') {
      fixed = true;
      ++pos_;
      while (!atEnd() && isDigit(peek())) {
        fraction += (peek() - '0') * weight;
        weight /= 10.0;
        ++pos_;
      }
    }
    // Anything else after the digits, such as the 'e' of "1e5", is error 9.
    if (!endsValue(inParens))
      return fail(cmd, 9);
    if (fixed) {
      const double magnitude = static_cast<double>(whole) + fraction;
      // Range errors point at the value's first character, not where reading stopped.
      if (tooBig || magnitude > kFixedLimit) {
        pos_ = v.position;
        return fail(cmd, 9);
      }
      // Q15.16: the instrument keeps 16 fractional bits.
      const double q = std::round(magnitude * 65536.0) / 65536.0;
      v.type = Value::Type::Fixed;
      // Here 0.1 has become 6554/65536, about 0.1000061.
      v.d = negative ? -q : q;
      // Truncates toward zero: -1.5 gives -1.
      v.i = static_cast<std::int64_t>(v.d);
      return true;
    }
    const std::int64_t signedValue = negative ? -whole : whole;
    // Integers must fit 32 bits signed; "-0" reads as 0.
    if (tooBig || signedValue > INT32_MAX || signedValue < INT32_MIN) {
      pos_ = v.position;
      return fail(cmd, 9);
    }
    v.type = Value::Type::Int;
    v.i = signedValue;
    v.d = static_cast<double>(signedValue);
    return true;
  }

  std::string_view text_;
  int pos_ = 0;
};

} // namespace

// Offsets in the returned commands index into frame.
std::vector<Command> parseFrame(std::string_view frame) {
  return Reader(frame).all();
}

// Numbers outside 1 to 15 give an empty string; the texts are string literals, valid for the life
// of the program.
const char *commandErrorText(int number) {
  switch (number) {
  case 1:
    return "Unknown command character.  The only valid command characters are '?', '>' and '#'.";
  case 2:
    return "Either the command register number value is invalid or non-numeric characters were used.";
  case 3:
    return "Invalid command terminator character.  The only valid terminator characters are ':' and <CR>.";
  case 4:
    return "Invalid operator used with the 'SET' command.";
  case 5:
    return "Incorrect parameter formatting used with the 'DO' command.";
  case 6:
    return "Invalid data type specifier used.  Strings must start with ' and hex values with 'x'.";
  case 7:
    return "More than 7 parameters included with the command which exceeds the maximum limit.";
  case 8:
    return "Incomplete parameter.  Either no digits following a negative sign, no hex chars following 'x', "
           "or less than 2 characters following the escape marker '%' in a string.";
  case 9:
    return "Invalid parameter.  Either a hex value exceeds 8 characters in length or a Q15.16 fixed point "
           "numeric exceeds +/-32767.";
  case 10:
    return "Invalid string parameter.  The string contains a non-printable char (less than code 32).";
  case 11:
    return "Invalid escaped character.  Non-printable characters must be escaped by using the '%' followed "
           "by 2 hex characters.  The hex chars must be either 0 to 9 or A to F.  Lowercase is not allowed.";
  case 12:
    return "Parameter value mismatch.  The number of parameters passed with the 'SET' or 'DO' command does "
           "not match the number required, or if type conversion between integer and fixed point Q15.16 "
           "failed.";
  case 13:
    return "The specified register does not support the specified command (either 'GET', 'SET', or 'DO').";
  case 14:
    return "The command failed because of an invalid input parameter.";
  case 15:
    return "The frame checksums do not match.";
  default:
    return "";
  }
}

} // namespace kvsim
