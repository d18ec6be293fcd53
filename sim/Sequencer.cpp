/*
 * Stores sequence text up to a capacity, and on run() parses it with parseFrame into a program of
 * commands kept with their text. advance() then executes from pc_ while the state is running and
 * waitUntil_ has passed, one step after another. Loop start, loop end and wait (DO 6) are handled
 * here with a stack of loops. Other commands go to the host, stamped with their scheduled time. A
 * bad step moves to the error state with a number and a message, while pause() and a later run()
 * resume where execution stood.
 */
#include "sim/Sequencer.h"

#include "sim/CommandParser.h"
#include "sim/kvsimConstants.h"

namespace kvsim {
namespace {
// The limit of nested loop starts, as named in the error message.
constexpr std::size_t kMaxLoopDepth = 16;
// Steps run in one go before the sequencer yields to the rest of the
// instrument; guards against a loop that never waits.
constexpr int kStepBudget = 2000;
// When the step budget runs out, the sequencer waits this long before continuing, so a loop
// without waits runs at most kStepBudget steps per 10 ms.
constexpr TimeUs kBusyLoopPauseUs = 10'000;
} // namespace

// Text longer than capacity_ is refused and the old text kept. A running program is a parsed copy,
// so new text takes effect only at the next run().
bool Sequencer::replaceText(const std::string &text) {
  if (static_cast<int>(text.size()) > capacity_)
    return false;
  text_ = text;
  return true;
}

bool Sequencer::appendText(const std::string &text) {
  if (static_cast<int>(text.size()) > spaceLeft())
    return false;
  text_ += text;
  return true;
}

void Sequencer::clear() {
  text_.clear();
  stop();
  position_ = 0;
  errorNumber_ = 0;
  errorMessage_.clear();
}

void Sequencer::fail(int number, const std::string &message) {
  state_ = kSeqError;
  errorNumber_ = number;
  errorMessage_ = message;
}

// index counts from 0 but is shown from 1, for example "Command 3 'DO 6 (...)': ".
std::string Sequencer::describeAt(std::size_t index) const {
  return "Command " + std::to_string(index + 1) + " '" + programText_[index] + "': ";
}

void Sequencer::run(TimeUs now) {
  // Resuming keeps pc_ and the loops and delays the pending step by the time spent paused. Paused
  // at 5.0 s with a step due at 5.3 s and resumed at 8.0 s, the step falls due at 8.3 s.
  if (state_ == kSeqPaused) {
    waitUntil_ += now - pausedAt_;
    state_ = kSeqRunning;
    return;
  }
  program_.clear();
  programText_.clear();
  loops_.clear();
  pc_ = 0;
  position_ = 0;
  errorNumber_ = 0;
  errorMessage_.clear();
  for (auto &cmd : parseFrame(text_)) {
    if (cmd.kind == CmdKind::Empty && !cmd.failed)
      continue; // "::" and the closing ":" of the text
    // The text is cut before cmd is moved into the program and is used only by error messages.
    const std::string piece = text_.substr(cmd.start, cmd.end - cmd.start);
    // One parse error or frame ID rejects the whole sequence, and the state becomes an error
    // rather than running.
    if (cmd.failed) {
      fail(cmd.error.number, "Character " + std::to_string(cmd.error.position) +
                                 " of the sequence: " + commandErrorText(cmd.error.number));
      return;
    }
    if (cmd.kind == CmdKind::FrameId) {
      fail(kSeqErrNotAllowed, "Character " + std::to_string(cmd.start) +
                                  " of the sequence: a frame ID has no place in a sequence.");
      return;
    }
    program_.push_back(std::move(cmd));
    programText_.push_back(piece);
  }
  state_ = kSeqRunning;
  // The first step is due at once.
  waitUntil_ = now;
}

void Sequencer::pause(TimeUs now) {
  if (state_ != kSeqRunning)
    return;
  state_ = kSeqPaused;
  pausedAt_ = now;
}

void Sequencer::stop() {
  state_ = kSeqStopped; // also leaves the error state; register 11 keeps the last error
  loops_.clear();
}

void Sequencer::advance(TimeUs now, SequencerHost &host) {
  int budget = kStepBudget;
  while (state_ == kSeqRunning && waitUntil_ <= now) {
    if (--budget < 0) {
      waitUntil_ = now + kBusyLoopPauseUs;
      return;
    }
    if (pc_ >= program_.size()) {
      state_ = kSeqStopped;
      return;
    }
    const std::size_t index = pc_;
    const Command &cmd = program_[index];
    // Steps run at their scheduled time, not at now. A 100 ms wait due at 1.000 s, advanced at
    // 1.030 s, sets the next step for 1.100 s, so late calls do not stretch the sequence.
    const TimeUs at = waitUntil_;
    position_ = static_cast<int>(index) + 1;
    if (cmd.kind == CmdKind::Do && cmd.reg == 6 && !cmd.params.empty() &&
        cmd.params[0].type == Value::Type::Int &&
        (cmd.params[0].i == kSeqLoopStart || cmd.params[0].i == kSeqLoopEnd || cmd.params[0].i == kSeqWait)) {
      const auto op = cmd.params[0].i;
      const bool oneArg = cmd.params.size() == 1;
      const bool twoInts = cmd.params.size() == 2 && cmd.params[1].type == Value::Type::Int;
      if (op == kSeqLoopStart) {
        // A count of -1 loops forever. start is the step after the loop start, so the end jumps
        // back into the body.
        if (!twoInts || (cmd.params[1].i < 1 && cmd.params[1].i != -1)) {
          fail(kSeqErrBadOperation, describeAt(index) + "a loop needs a count of 1 or more, or -1.");
          return;
        }
        if (loops_.size() >= kMaxLoopDepth) {
          fail(kSeqErrLoopsTooDeep, describeAt(index) + "loops are nested more than 16 deep.");
          return;
        }
        loops_.push_back(Loop{index + 1, static_cast<long>(cmd.params[1].i)});
        ++pc_;
      } else if (op == kSeqLoopEnd) {
        if (!oneArg) {
          fail(kSeqErrBadOperation, describeAt(index) + "the end of a loop takes no value.");
          return;
        }
        if (loops_.empty()) {
          fail(kSeqErrLoopEndWithoutStart, describeAt(index) + "loop end without a loop start.");
          return;
        }
        Loop &loop = loops_.back();
        // A count of 3 runs the body three times: remaining goes 3 to 2 and 2 to 1 with jumps,
        // then 1 to 0 with an exit.
        if (loop.remaining == -1 || --loop.remaining > 0) {
          pc_ = loop.start;
        } else {
          loops_.pop_back();
          ++pc_;
        }
      } else {
        if (!twoInts || cmd.params[1].i < 0) {
          fail(kSeqErrBadOperation, describeAt(index) + "a wait needs a time of 0 or more milliseconds.");
          return;
        }
        waitUntil_ = at + static_cast<TimeUs>(cmd.params[1].i) * 1000;
        ++pc_;
      }
      continue;
    }
    // Only a DO 10 with the single integer 0 stops the sequence, and it stops without an error.
    // Any other DO 10 is an error.
    if (cmd.kind == CmdKind::Do && cmd.reg == 10) {
      if (cmd.params.size() == 1 && cmd.params[0].type == Value::Type::Int && cmd.params[0].i == 0) {
        state_ = kSeqStopped;
        loops_.clear();
        return;
      }
      fail(kSeqErrNotAllowed, describeAt(index) + "a sequence can only stop itself (DO 10 (0)).");
      return;
    }
    if (cmd.reg == 9 && cmd.kind != CmdKind::Get) {
      fail(kSeqErrNotAllowed, describeAt(index) + "a sequence can not change the sequence text.");
      return;
    }
    // A HUH from the host becomes the sequencer's error. Number 14 also carries its failure code.
    const Reply reply = host.runSequencerCommand(cmd, at);
    if (reply.kind == Reply::Kind::Huh) {
      std::string message = describeAt(index) + commandErrorText(reply.error.number);
      if (reply.error.number == 14)
        message += "  Error code " + std::to_string(reply.error.code) + ".";
      fail(reply.error.number, message);
      return;
    }
    ++pc_;
  }
}

} // namespace kvsim
