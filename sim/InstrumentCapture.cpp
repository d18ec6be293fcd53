// Capture registers 50 to 52.
#include "sim/FrameWriter.h"
#include "sim/Instrument.h"
#include "sim/RegisterArgs.h"

namespace kvsim {

// Services first, so the capture has been fed samples up to the current time before the trigger is
// forced.
void Instrument::forceCaptureTrigger() {
  service();
  capture_.force();
}

Reply Instrument::captureRegister(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  CaptureSettings &s = capture_.settings();
  long long k = 0, n = 0;
  double d = 0;
  // Registers 50 and 51 hold settings. A Get returns every field at once. A Do writes one field,
  // chosen by selector k in argument 0, with its value in argument 1.
  if (cmd.reg == 50 || cmd.reg == 51) {
    if (cmd.kind == CmdKind::Get) {
      if (cmd.reg == 50)
        return valuesReply({OutValue::num(s.sampleRateK), OutValue::num(s.bufferCount),
                            OutValue::num(s.downloadMode), OutValue::num(s.lengthS)});
      return valuesReply({OutValue::num(s.runMode), OutValue::num(s.source), OutValue::num(s.positionS),
                          OutValue::num(s.level), OutValue::num(s.polarity)});
    }
    if (cmd.kind != CmdKind::Do)
      return huhReply(13, cmd.start);
    if (!a.count(2) || !a.intInRange(0, 1, cmd.reg == 50 ? 4 : 5, k, kFailUnknownSelector))
      return err;
    // Length (50/3), position and level (51/3, 51/4) take real numbers; every other field takes an
    // integer.
    const bool fractional = (cmd.reg == 50 && k == 3) || (cmd.reg == 51 && (k == 3 || k == 4));
    if (fractional) {
      if (cmd.reg == 50 && !a.numberInRange(1, 0.001, 10.0, d, kFailOutOfRange))
        return err;
      if (cmd.reg == 51 && k == 3 && !a.numberInRange(1, -10.0, 10.0, d, kFailOutOfRange))
        return err;
      if (cmd.reg == 51 && k == 4 && !a.number(1, d))
        return err;
    } else {
      // Integer ranges on register 50: sample rate 1 to 50, buffer count 1 to 8, download mode 0
      // to 255. On register 51: run mode 0 to 2, source 0 to 0xFFFF, polarity 0 to 1.
      long long lo = 0, hi = 0;
      if (cmd.reg == 50) {
        lo = k == 4 ? 0 : 1;
        hi = k == 1 ? 50 : k == 2 ? 8 : 255;
      } else {
        hi = k == 1 ? 2 : k == 2 ? 0xFFFF : 1;
      }
      if (!a.intInRange(1, lo, hi, n, kFailOutOfRange))
        return err;
      d = static_cast<double>(n);
    }
    if (cmd.reg == 50) {
      if (k == 1)
        s.sampleRateK = static_cast<int>(n);
      else if (k == 2)
        s.bufferCount = static_cast<int>(n);
      else if (k == 3)
        s.lengthS = d;
      else
        s.downloadMode = static_cast<int>(n);
    } else if (k == 1) {
      // The run mode goes through the engine, which applies it at now_. The early return skips the
      // restart below, so it is not applied twice.
      capture_.setRunMode(static_cast<int>(n), now_);
      return valuesReply({OutValue::num(d)});
    } else if (k == 2) {
      s.source = static_cast<int>(n);
    } else if (k == 3) {
      s.positionS = d;
    } else if (k == 4) {
      s.level = d;
    } else {
      s.polarity = static_cast<int>(n);
    }
    // A capture under way restarts with the new settings.
    if (capture_.isActive())
      capture_.setRunMode(s.runMode, now_);
    return valuesReply({OutValue::num(d)});
  }
  // The remaining register reports the capture number and engine state. Its Do queues a stored
  // capture, selected by number 0 to 255.
  if (cmd.kind == CmdKind::Get)
    return valuesReply({OutValue::num(capture_.captureNumber()), OutValue::num(capture_.state())});
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  if (!a.count(1) || !a.intInRange(0, 0, 255, n, kFailNoCapture))
    return err;
  const auto block = capture_.stored(static_cast<int>(n));
  if (!block) {
    a.fail(0, kFailNoCapture);
    return err;
  }
  // The block goes ahead of the response frame, so the client receives the binary data first and
  // then the echoed capture number.
  pendingBinary_ += binaryFrame('!', *block);
  return valuesReply({OutValue::num(static_cast<double>(n))});
}

} // namespace kvsim
