#pragma once
// Small helpers the register handlers share to check parameters and build
// replies. Each check fills `error` and returns false when it fails.

#include "sim/SimCommand.h"

#include <cmath>
#include <string>
#include <vector>

namespace kvsim {

inline Reply okReply() {
  return Reply{Reply::Kind::Ok, {}, {}};
}

inline Reply valuesReply(std::vector<OutValue> values) {
  return Reply{Reply::Kind::Values, std::move(values), {}};
}

// The byte code of a HUH is filled in by the frame handler for every number
// but 14, whose third field is the failure code.
inline Reply huhReply(int number, int position, int code = 0) {
  Reply r;
  r.kind = Reply::Kind::Huh;
  r.error = CommandError{number, position, code};
  return r;
}

class Args {
public:
  Args(const Command &cmd, Reply &error) : cmd_(cmd), error_(error) {}

  std::size_t size() const { return cmd_.params.size(); }

  bool count(std::size_t n) {
    if (cmd_.params.size() == n)
      return true;
    const int pos = n < cmd_.params.size() ? cmd_.params[n].position : cmd_.end;
    error_ = huhReply(12, pos);
    return false;
  }

  bool countBetween(std::size_t lo, std::size_t hi) {
    if (cmd_.params.size() >= lo && cmd_.params.size() <= hi)
      return true;
    return count(cmd_.params.size() < lo ? lo : hi);
  }

  // A whole number: integers, hexadecimal words and fixed-point values without a fraction.
  bool integer(std::size_t i, long long &out) {
    const Value &v = cmd_.params[i];
    if (v.type == Value::Type::Text || (v.type == Value::Type::Fixed && v.d != std::floor(v.d)))
      return mismatch(i);
    out = v.type == Value::Type::Fixed ? static_cast<long long>(v.d) : v.i;
    return true;
  }

  // A fixed-point number: integers must convert to Q15.16.
  bool number(std::size_t i, double &out) {
    const Value &v = cmd_.params[i];
    if (v.type == Value::Type::Text)
      return mismatch(i);
    if (v.type != Value::Type::Fixed && std::fabs(v.d) > 32767.0)
      return mismatch(i);
    out = v.d;
    return true;
  }

  bool text(std::size_t i, std::string &out) {
    const Value &v = cmd_.params[i];
    if (v.type != Value::Type::Text)
      return mismatch(i);
    out = v.s;
    return true;
  }

  // Command error 14 naming parameter i.
  bool fail(std::size_t i, int code) {
    error_ = huhReply(14, i < cmd_.params.size() ? cmd_.params[i].position : cmd_.start, code);
    return false;
  }

  bool intInRange(std::size_t i, long long lo, long long hi, long long &out, int failCode) {
    if (!integer(i, out))
      return false;
    return (out >= lo && out <= hi) || fail(i, failCode);
  }

  bool numberInRange(std::size_t i, double lo, double hi, double &out, int failCode) {
    if (!number(i, out))
      return false;
    return (out >= lo && out <= hi) || fail(i, failCode);
  }

private:
  bool mismatch(std::size_t i) {
    error_ = huhReply(12, cmd_.params[i].position);
    return false;
  }
  const Command &cmd_;
  Reply &error_;
};

// The value a SET leaves: the operator applied to the current value.
// "&=", "|=", "^=" work on whole numbers; "~=" clears the given bits.
inline double applySetOp(SetOp op, double current, double value) {
  const auto a = static_cast<long long>(std::llround(current));
  const auto b = static_cast<long long>(std::llround(value));
  switch (op) {
  case SetOp::Assign:
    return value;
  case SetOp::Add:
    return current + value;
  case SetOp::Sub:
    return current - value;
  case SetOp::And:
    return static_cast<double>(a & b);
  case SetOp::Or:
    return static_cast<double>(a | b);
  case SetOp::Xor:
    return static_cast<double>(a ^ b);
  case SetOp::AndNot:
    return static_cast<double>(a & ~b);
  }
  return value;
}

} // namespace kvsim
