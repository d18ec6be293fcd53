// The trend of one window session: every refresh of the measurement panel
// becomes a sample in the kept hour and, while a recording runs, a line of its
// file. Refreshes without readings (link down, a failed read) leave one gap
// entry however long they last; the time line keeps running through them.
//
// Values are taken as the panel shows them: pinned meter readings stay
// pinned, a resistance or impedance flagged "no new value" keeps the value its
// label keeps, and one flagged invalid (the label reads "n/a") has none.
#pragma once

#include "app/trend/TrendBuffer.h"
#include "app/trend/TrendReading.h"
#include "app/trend/TrendRecorder.h"
#include "app/utility/kvClock.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace kv {

class TrendLog {
public:
  explicit TrendLog(const Clock &clock = SystemClock::instance());

  // The clock the samples are timed by; the time line goes on from where it
  // was, so samples never go back in time.
  void setClock(const Clock &clock);

  // A refresh that read the panel's readings (an incomplete one counts as a
  // failed read). False when it stopped the recording because the file could
  // not be written (see recordingError()).
  bool addReadings(const MeterReadings &readings);
  // A refresh without readings because the link is down.
  bool addLinkLost();

  const TrendBuffer &buffer() const { return buffer_; }
  // The time of the latest refresh, on the samples' time line.
  double now() const { return now_; }

  // Starts recording into `path` (created or emptied); false with
  // recordingError() set when the file cannot be written.
  bool startRecording(const std::string &path);
  // Closes the file; false when the system reported a late write failure.
  bool stopRecording();
  bool isRecording() const { return recorder_.isOpen(); }
  // The file of the running or the last recording.
  const std::string &recordingPath() const { return recorder_.path(); }
  // Lines after the header of the running or the last recording.
  std::size_t recordedLines() const { return recorder_.lines(); }
  // Why the last recording stopped or did not start; empty if it did not fail.
  const std::string &recordingError() const { return recorder_.error(); }
  // True once after a write failure stopped the recording, so the failure is
  // reported once, when the refresh that met it is over.
  bool takeRecordingFailure() { return std::exchange(failureUnreported_, false); }

private:
  double clockSeconds();
  TrendSample sampleFrom(const MeterReadings &readings);
  bool addGap(TrendEntry why);
  bool record(const TrendSample &sample);

  const Clock *clock_;
  std::int64_t originMs_ = 0; // the clock's ticks at time 0
  double now_ = 0;
  TrendBuffer buffer_;
  // What the resistance and impedance labels keep through "no new value".
  double heldResistance_;
  double heldImpedance_;

  TrendRecorder recorder_;
  double recordingStart_ = 0;
  bool recordedGap_ = false;
  bool failureUnreported_ = false;
};

} // namespace kv
