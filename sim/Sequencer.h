#pragma once
// The instrument's cadence sequencer: holds the sequencer text of register 9
// and runs it on the instrument's clock. Loop, end-of-loop and wait are its own
// operations (register 6 selectors 5, 6 and 9); DO 10 (0) stops it; every other
// command goes to the register model as if it had come over the wire.

#include "sim/SimClock.h"
#include "sim/SimCommand.h"

#include <string>
#include <vector>

namespace kvsim {

class SequencerHost {
public:
  virtual ~SequencerHost() = default;
  // Runs one command at instrument time `at`; a Huh reply stops the sequencer.
  virtual Reply runSequencerCommand(const Command &cmd, TimeUs at) = 0;
};

enum SequencerState { kSeqStopped = 0, kSeqPaused = 1, kSeqRunning = 2, kSeqError = 3 };

// Sequencer error numbers beyond the command-error numbers 1 to 15.
enum SequencerErrorNumber {
  kSeqErrLoopEndWithoutStart = 16,
  kSeqErrLoopsTooDeep = 17,
  kSeqErrNotAllowed = 18,
  kSeqErrBadOperation = 19,
};

class Sequencer {
public:
  explicit Sequencer(int capacity) : capacity_(capacity) {}

  // Returns false (text unchanged) when the result would not fit.
  bool replaceText(const std::string &text);
  bool appendText(const std::string &text);
  int held() const { return static_cast<int>(text_.size()); }
  int spaceLeft() const { return capacity_ - held(); }
  int capacity() const { return capacity_; }
  const std::string &text() const { return text_; }

  // Starts from the top (or resumes when paused). A malformed text puts the
  // sequencer into its error state at once.
  void run(TimeUs now);
  void pause(TimeUs now);
  void stop();
  void clear(); // power-up state: no text, stopped, no error

  int state() const { return state_; }
  int position() const { return position_; }
  int errorNumber() const { return errorNumber_; }
  const std::string &errorMessage() const { return errorMessage_; }
  bool isRunning() const { return state_ == kSeqRunning; }

  // Time of the next step, kNever when nothing is due.
  TimeUs nextEventTime() const { return state_ == kSeqRunning ? waitUntil_ : kNever; }

  // Runs every step due up to `now`.
  void advance(TimeUs now, SequencerHost &host);

private:
  struct Loop {
    std::size_t start;
    long remaining; // -1 endless
  };
  void fail(int number, const std::string &message);
  std::string describeAt(std::size_t index) const;

  int capacity_;
  std::string text_;
  std::vector<Command> program_;
  std::vector<std::string> programText_;
  std::vector<Loop> loops_;
  std::size_t pc_ = 0;
  TimeUs waitUntil_ = 0;
  TimeUs pausedAt_ = 0;
  int state_ = kSeqStopped;
  int position_ = 0;
  int errorNumber_ = 0;
  std::string errorMessage_;
};

} // namespace kvsim
