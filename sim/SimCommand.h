#pragma once
// One command as the instrument reads it from a command frame (or from the
// sequencer text), and the answer it produces.

#include <cstdint>
#include <string>
#include <vector>

namespace kvsim {

enum class CmdKind { Empty, Get, Set, Do, FrameId };

// SET operators in wire order: "=", "+=", "-=", "&=", "|=", "^=", "~=".
enum class SetOp { Assign, Add, Sub, And, Or, Xor, AndNot };

struct Value {
  enum class Type { Int, Fixed, Hex, Text };
  Type type = Type::Int;
  std::int64_t i = 0; // Int and Hex (Hex holds the unsigned 32-bit pattern)
  double d = 0.0;     // numeric value of every number type
  std::string s;      // Text, escapes decoded
  int position = 0;   // offset of the first character in the frame
};

struct CommandError {
  int number = 0;   // 1 to 15
  int position = 0; // offset of the offending character in the frame
  int code = 0;     // byte value of the offending character (13 for the frame end)
};

struct Command {
  CmdKind kind = CmdKind::Empty;
  int reg = 0;
  SetOp op = SetOp::Assign;
  std::vector<Value> params;
  int start = 0; // offset of the command character in the frame
  int end = 0;   // offset of its terminator (":" or the frame end)
  bool failed = false;
  CommandError error;
};

// One field of a response.
struct OutValue {
  enum class Type { Number, Hex, Text };
  Type type = Type::Number;
  double d = 0.0;
  std::uint32_t hex = 0;
  std::string s;
  static OutValue num(double v) { return OutValue{Type::Number, v, 0, {}}; }
  static OutValue hexWord(std::uint32_t v) { return OutValue{Type::Hex, 0.0, v, {}}; }
  static OutValue text(std::string v) { return OutValue{Type::Text, 0.0, 0, std::move(v)}; }
};

struct Reply {
  enum class Kind { Values, Ok, Huh };
  Kind kind = Kind::Values;
  std::vector<OutValue> values;
  CommandError error;
};

} // namespace kvsim
