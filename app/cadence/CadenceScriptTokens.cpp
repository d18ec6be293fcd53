/*
 * Splits one script line into coloured tokens in a single left-to-right pass, choosing the token
 * kind from the first character at each position. Words may go on to read a NAME text or an
 * assignment's operator and value. Token starts and lengths are byte indices into the line.
 */
#include "app/cadence/CadenceScriptTokens.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace kv {

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isOperatorChar(char c) { return c == '=' || c == '+' || c == '-' || c == '&' || c == '|' || c == '^' || c == '~'; }

std::string upper(std::string_view word) {
  std::string out(word);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

class LineScanner {
public:
  explicit LineScanner(std::string_view line) : line_(line) {}

  std::vector<ScriptToken> run() {
    while (at_ < size()) {
      const char c = line_[static_cast<std::size_t>(at_)];
      if (isBlank(c)) {
        ++at_;
      } else if (c == ';') {
        // A ';' anywhere outside a NAME text makes the rest of the line one Comment token.
        add(ScriptTokenKind::Comment, at_, size() - at_);
        at_ = size();
      } else if (c == ':') {
        add(ScriptTokenKind::Operator, at_, 1);
        ++at_;
      } else if (isDigit(c)) {
        number();
      } else if (c == '#' || c == '>') {
        raw();
      } else if (isLetter(c)) {
        word();
      } else {
        // Characters that start no token are skipped without a token.
        ++at_;
      }
    }
    return tokens_;
  }

private:
  int size() const { return static_cast<int>(line_.size()); }
  // Past the end this yields '\0', which matches no character class, so the scanning loops stop
  // without their own bounds checks.
  char at(int i) const { return i < size() ? line_[static_cast<std::size_t>(i)] : '\0'; }
  void add(ScriptTokenKind kind, int start, int length) {
    // Zero-length pieces are dropped, such as a missing operator or value.
    if (length > 0) {
      tokens_.push_back({kind, start, length});
    }
  }

  void number() {
    const int start = at_;
    while (isDigit(at(at_))) {
      ++at_;
    }
    add(ScriptTokenKind::Number, start, at_ - start);
  }

  // Copied up to a blank or a comment, as the compiler copies it.
  void raw() {
    const int start = at_;
    while (at_ < size() && !isBlank(at(at_)) && at(at_) != ';') {
      ++at_;
    }
    add(ScriptTokenKind::Raw, start, at_ - start);
  }

  void word() {
    const int start = at_;
    // Only letters belong to a word, so "On2000" gives the command "On" followed by the number
    // "2000".
    while (isLetter(at(at_))) {
      ++at_;
    }
    const std::string w = upper(line_.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(at_ - start)));
    static constexpr std::array<const char *, 5> kPlain{"ON", "OFF", "STOP", "LOOP", "LOOPEND"};
    if (std::find(kPlain.begin(), kPlain.end(), w) != kPlain.end()) {
      add(ScriptTokenKind::Command, start, at_ - start);
    } else if (w == "NAME" && isBlank(at(at_))) {
      add(ScriptTokenKind::Command, start, at_ - start);
      name();
    } else if (w.size() == 1 && std::string_view("FPRDWTSE").find(w[0]) != std::string_view::npos) {
      add(ScriptTokenKind::Command, start, 1);
      assignment();
    }
  }

  // The rest of the line up to a comment; leading blanks are not part of the name.
  void name() {
    while (isBlank(at(at_))) {
      ++at_;
    }
    const int start = at_;
    while (at_ < size() && at(at_) != ';') {
      ++at_;
    }
    add(ScriptTokenKind::NameText, start, at_ - start);
  }

  void assignment() {
    while (isBlank(at(at_))) {
      ++at_;
    }
    const int opStart = at_;
    // The operator run stops right after the first '=': "+=5" gives "+=" and then "5", and in "=="
    // only the first '=' becomes the operator.
    while (isOperatorChar(at(at_))) {
      const bool last = at(at_) == '=';
      ++at_;
      if (last) {
        break;
      }
    }
    add(ScriptTokenKind::Operator, opStart, at_ - opStart);
    // Without an operator, no value is looked for.
    if (at_ == opStart) {
      return;
    }
    while (isBlank(at(at_))) {
      ++at_;
    }
    const int valueStart = at_;
    // An optional minus is read, then digits and points, so a lone "-" still becomes a
    // one-character Number.
    if (at(at_) == '-') {
      ++at_;
    }
    while (isDigit(at(at_)) || at(at_) == '.') {
      ++at_;
    }
    add(ScriptTokenKind::Number, valueStart, at_ - valueStart);
  }

  std::string_view line_;
  int at_ = 0;
  std::vector<ScriptToken> tokens_;
};

} // namespace

std::vector<ScriptToken> TokenizeScriptLine(std::string_view line) { return LineScanner(line).run(); }

} // namespace kv
