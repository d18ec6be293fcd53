// Generator, high-voltage supply and line-state registers, and the parts of the
// model that run on the clock.
#include "sim/Instrument.h"
#include "sim/RegisterArgs.h"

#include <algorithm>
#include <cmath>

namespace kvsim {

// Unwrapped phase in degrees, growing linearly from phaseRef; e.g. at 20 Hz, 50 ms after
// phaseRefTime the phase is phaseRef + 360.
double Instrument::phaseAt(TimeUs t) const {
  return gen_.phaseRef + 360.0 * gen_.frequency * static_cast<double>(t - gen_.phaseRefTime) / 1e6;
}

// Limit by mode: off gives 0, forced low gives item 65, forced high gives item 66. Automatic gives
// item 65 for the first second after onSince and item 66 after that.
double Instrument::supplyLimit(TimeUs t) const {
  switch (hv_.mode) {
  case 0:
    return 0.0;
  case 2:
    return item(65);
  case 3:
    return item(66);
  default:
    return t - hv_.onSince < 1'000'000 ? item(65) : item(66);
  }
}

// Item 67 plus item 68+k for each bit k set in feedSelection; e.g. selection 5 adds items 68 and
// 70.
double Instrument::feedOhms() const {
  double r = item(67);
  for (int k = 0; k < 5; ++k)
    if (term_.feedSelection & (1 << k))
      r += item(68 + k);
  return r;
}

LineInput Instrument::lineInput(TimeUs t) const {
  LineInput in;
  const double limit = supplyLimit(t);
  double dc = gen_.dcOffset;
  double peak = ringing() ? gen_.peak : 0.0;
  const double demand = std::fabs(dc) + peak;
  // If offset plus peak exceed the limit, both shrink by one factor. E.g. -48 V and 84.85 V
  // against 100 V scale by 0.753, giving -36.1 V and 63.9 V. When not ringing, only the offset
  // counts.
  if (demand > limit) {
    const double scale = demand > 0 ? limit / demand : 0.0;
    dc *= scale;
    peak *= scale;
  }
  in.dcVolts = dc;
  in.acPeakVolts = peak;
  in.shape = gen_.shape;
  in.frequencyHz = gen_.frequency;
  in.feedOhms = feedOhms();
  in.lineSwitches = term_.lineSwitches;
  in.offHook = offHook_;
  in.load = config_.load;
  return in;
}

void Instrument::setGeneratorOn(bool on, TimeUs at) {
  if (on) {
    // A request to turn on is ignored while active or muted. From pending off, the generator
    // restarts at the start phase.
    if (gen_.state == 1 || gen_.state == 3)
      return;
    if (hook_.detected && hook_.action >= 2)
      return; // the off-hook action keeps the generator stopped
    // With off-hook action 1 already in force, the generator starts muted; lastSwitch opens a new
    // blind time for hook detection.
    gen_.state = (hook_.detected && hook_.action == 1) ? 3 : 1;
    gen_.phaseRef = gen_.startPhase;
    gen_.phaseRefTime = at;
    gen_.pendingOffAt = kNever;
    gen_.lastSwitch = at;
    return;
  }
  // When already off or pending off, nothing changes, so a repeated off request does not move the
  // pending time.
  if (gen_.state == 0 || gen_.state == 2)
    return;
  // Muted output, turn-off mode 0 or a frequency that is not positive stop at once, with no phase
  // to wait for.
  if (gen_.state == 3 || gen_.turnOffMode == 0 || gen_.frequency <= 0) {
    gen_.state = 0;
    gen_.lastSwitch = at;
    return;
  }
  // Turn off at the next zero of the chosen phase.
  double p = std::fmod(phaseAt(at), 360.0);
  if (p < 0)
    p += 360.0;
  auto until = [&](double target) {
    double d = std::fmod(target - p, 360.0);
    if (d < 0)
      d += 360.0;
    return d;
  };
  // Mode 1 waits for endPhase; mode 2 waits for the nearer of 0 and 180 degrees. E.g. at 20 Hz and
  // phase 90, mode 2 waits 90 degrees, which is 90/7200 s = 12500 us.
  const double delta = gen_.turnOffMode == 1 ? until(gen_.endPhase) : std::min(until(180.0), until(0.0));
  gen_.state = 2;
  gen_.pendingOffAt = at + static_cast<TimeUs>(std::llround(delta / (360.0 * gen_.frequency) * 1e6));
  // A delay that rounds to zero stops the generator now instead of leaving a pending off at the
  // current time.
  if (gen_.pendingOffAt <= at) {
    gen_.state = 0;
    gen_.pendingOffAt = kNever;
    gen_.lastSwitch = at;
  }
}

void Instrument::applyOffHookAction() {
  if (hook_.detected) {
    // Action 1 mutes ringing and cancels any pending off; action 2 or 3 stops the sequencer and
    // the generator. Back on hook, a muted generator resumes, its phase still counted from
    // phaseRef.
    if (hook_.action == 1 && ringing()) {
      gen_.state = 3;
      gen_.pendingOffAt = kNever;
    } else if (hook_.action >= 2) {
      sequencer_.stop();
      gen_.state = 0;
      gen_.pendingOffAt = kNever;
      gen_.lastSwitch = now_;
    }
  } else if (gen_.state == 3) {
    gen_.state = 1;
  }
}

void Instrument::updateHookDetection(TimeUs t) {
  if (t - gen_.lastSwitch < 1000 * static_cast<TimeUs>(hook_.blindMs))
    return;
  const Readings r = measureNow(t);
  bool raw = hook_.detected;
  // While ringing, rFlags bit 1 leaves the raw state as it was and bit 32 forces it on hook.
  // Otherwise the dc current magnitude against its threshold decides.
  if (ringing()) {
    // Ring trip: the dc resistance of the load falls below the threshold.
    if (!(r.rFlags & 1u))
      raw = !(r.rFlags & 32u) && r.rDc < hook_.resistanceThreshold;
  } else {
    raw = std::fabs(r.iDc) > hook_.currentThreshold;
  }
  // Each change of the raw state restarts candidateSince; the detected state follows only once the
  // candidate has held until hookDeadline.
  if (raw != hook_.candidate) {
    hook_.candidate = raw;
    hook_.candidateSince = t;
  }
  if (hook_.candidate == hook_.detected || t < hookDeadline())
    return;
  hook_.detected = hook_.candidate;
  // The capture engine hears of the change before the off-hook action alters the generator.
  capture_.lineEvent(hook_.detected ? kTrigOffHook : kTrigOnHook, t);
  applyOffHookAction();
}

TimeUs Instrument::hookDeadline() const {
  if (hook_.candidate == hook_.detected)
    return kNever;
  // The delay is currentDelayMs, or while ringing ringCycles periods with the frequency floored at
  // 1 Hz; e.g. 2 cycles at 20 Hz give 100000 us.
  TimeUs delay = 1000 * static_cast<TimeUs>(hook_.currentDelayMs);
  if (ringing())
    delay = static_cast<TimeUs>(hook_.ringCycles * 1e6 / std::max(gen_.frequency, 1.0));
  // Nothing is decided during the blind time.
  return std::max(hook_.candidateSince + delay, gen_.lastSwitch + 1000 * static_cast<TimeUs>(hook_.blindMs));
}

void Instrument::advanceTo(TimeUs t) {
  // A target before now_ is raised to now_, so the loop runs once at the current time.
  t = std::max(t, now_);
  // Step through the moments at which something changes by itself, so that
  // captures and readings see each change at its own time.
  for (;;) {
    TimeUs hookDue = hookDeadline();
    // A deadline already passed would pin every step at now_; the updateHookDetection call at this
    // step handles it instead.
    if (hookDue <= now_)
      hookDue = kNever; // due now: evaluated below
    // Each step ends at the target, a pending turn-off or a hook decision, whichever comes first.
    const TimeUs step = std::min({t, gen_.pendingOffAt, hookDue});
    capture_.advance(
        step, [this](TimeUs s) { return sampleAt(s); }, meas_.lowRange);
    if (meas_.nextTick <= step) {
      const auto period = static_cast<TimeUs>(integrationMs() * 1000.0);
      // After a gap of over 16 periods, only two ticks run; e.g. a 5 s gap at 100 ms runs ticks at
      // step - 100 ms and at step.
      if (step - meas_.nextTick > 16 * period)
        meas_.nextTick = step - period; // after a long gap only the latest ticks matter
      while (meas_.nextTick <= step) {
        measureTick(meas_.nextTick);
        meas_.nextTick += period;
      }
    }
    // now_ moves only after capture and measurement have run; the pending turn-off and hook
    // detection then apply at the step time.
    now_ = step;
    if (gen_.pendingOffAt <= step) {
      gen_.state = 0;
      gen_.pendingOffAt = kNever;
      gen_.lastSwitch = step;
    }
    updateHookDetection(step);
    if (step >= t)
      break;
  }
  // Once the firmware-update period has passed, the instrument reboots, and item 1002 is set to 2
  // after the reboot.
  if (updateModeUntil_ >= 0 && t >= updateModeUntil_) {
    reboot();
    items_[1002] = 2.0;
  }
}

CaptureSample Instrument::sampleAt(TimeUs t) const {
  // Solves the line with the inputs at t, then takes voltage and current at the generator phase of
  // that time.
  const LineState s = solveLine(lineInput(t));
  const double phase = phaseAt(t);
  return CaptureSample{sampleVoltage(s, phase), sampleCurrent(s, phase)};
}

void Instrument::setOffHook(bool offHook) {
  // Servicing first models the elapsed time with the old hook state; detection is then
  // re-evaluated at once, starting any debounce.
  service();
  offHook_ = offHook;
  updateHookDetection(now_);
}

void Instrument::setLoad(const LoadConfig &load) {
  // As with the hook state, elapsed time is modelled with the old load before detection sees the
  // new one.
  service();
  config_.load = load;
  updateHookDetection(now_);
}

void Instrument::setDeviceItem(int number, double value) {
  // Services first, so the time up to now is modelled with the old item value.
  service();
  items_[number] = value;
}

Reply Instrument::generatorRegister(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  const int reg = cmd.reg;
  // Register 20 is the high-voltage supply. Get returns the mode and the present limit; Do takes
  // actions 100 to 103, mapped to automatic, off, forced low and forced high.
  if (reg == 20) {
    if (cmd.kind == CmdKind::Get)
      return valuesReply({OutValue::num(hv_.mode), OutValue::num(supplyLimit(now_))});
    if (cmd.kind != CmdKind::Do)
      return huhReply(13, cmd.start);
    long long action = 0;
    if (!a.count(1) || !a.intInRange(0, 100, 103, action, kFailUnknownSelector))
      return err;
    hv_.mode = action == 100 ? 1 : action == 101 ? 0 : action == 102 ? 2 : 3;
    // Any action restarts onSince, so automatic mode spends another second at the item 65 limit.
    hv_.onSince = now_;
    return valuesReply({OutValue::num(static_cast<double>(action))});
  }
  // Registers 21 to 29 each read one generator field; the default case is register 29, end phase.
  // Register 25 is the peak times the shape's rms factor.
  double current = 0.0;
  switch (reg) {
  case 21:
    current = gen_.frequency;
    break;
  case 22:
    current = gen_.dcOffset;
    break;
  case 23:
    current = gen_.shape;
    break;
  case 24:
    current = gen_.peak;
    break;
  case 25:
    current = gen_.peak * waveRmsFactor(gen_.shape);
    break;
  case 26:
    current = gen_.state;
    break;
  case 27:
    current = gen_.turnOffMode;
    break;
  case 28:
    current = gen_.startPhase;
    break;
  default:
    current = gen_.endPhase;
    break;
  }
  if (cmd.kind == CmdKind::Get) {
    if (reg != 26)
      return valuesReply({OutValue::num(current)});
    // State flags: 1 when ringing with demand over the supply limit, 2 when off, 4 when on while
    // the limit is below item 66.
    const double demand = std::fabs(gen_.dcOffset) + gen_.peak;
    std::uint32_t flags = 0;
    if (ringing() && demand > supplyLimit(now_))
      flags |= 1;
    if (gen_.state == 0)
      flags |= 2;
    if (gen_.state != 0 && supplyLimit(now_) < item(66))
      flags |= 4;
    return valuesReply({OutValue::num(gen_.state), OutValue::num(flags)});
  }
  if (cmd.kind != CmdKind::Set)
    return huhReply(13, cmd.start);
  double v = 0.0;
  // Shape, state and turn-off mode accept integers only. The command's operator combines the value
  // with the present one before the range check.
  const bool wholeNumbers = reg == 23 || reg == 26 || reg == 27;
  if (!a.count(1))
    return err;
  if (wholeNumbers) {
    long long n = 0;
    if (!a.integer(0, n))
      return err;
    v = static_cast<double>(n);
  } else if (!a.number(0, v)) {
    return err;
  }
  v = applySetOp(cmd.op, current, v);
  auto inRange = [&](double lo, double hi) { return (v >= lo && v <= hi) || a.fail(0, kFailOutOfRange); };
  switch (reg) {
  case 21:
    if (!inRange(item(63), item(64)))
      return err;
    // While ringing, the phase is rebased at now_ under the old frequency, so the waveform
    // continues without a jump.
    if (ringing()) {
      gen_.phaseRef = phaseAt(now_);
      gen_.phaseRefTime = now_;
    }
    gen_.frequency = v;
    break;
  case 22:
    if (!inRange(-item(62), item(62)))
      return err;
    gen_.dcOffset = v;
    break;
  case 23:
    if (!inRange(0, 5))
      return err;
    gen_.shape = static_cast<int>(v);
    break;
  case 24:
    if (!inRange(0, item(62)))
      return err;
    gen_.peak = v;
    break;
  case 25:
    // The rms range follows from the peak range (item 62) through the shape's rms factor, and the
    // value is stored converted back to a peak.
    if (!inRange(0, item(62) * waveRmsFactor(gen_.shape)))
      return err;
    gen_.peak = v / waveRmsFactor(gen_.shape);
    break;
  case 26:
    if (!inRange(0, 1))
      return err;
    // Only 1 turns on; 0 starts a turn-off that may wait for a phase, depending on the turn-off
    // mode.
    setGeneratorOn(v == 1.0, now_);
    break;
  case 27:
    if (!inRange(0, 2))
      return err;
    gen_.turnOffMode = static_cast<int>(v);
    break;
  case 28:
  case 29:
    // Phases accept 0 up to, but not including, 360.
    if (!(v >= 0.0 && v < 360.0) && !a.fail(0, kFailOutOfRange))
      return err;
    (reg == 28 ? gen_.startPhase : gen_.endPhase) = v;
    break;
  default:
    break;
  }
  return okReply();
}

Reply Instrument::lineRegister(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  // Register 30 is read-only: 1 while off hook is detected.
  if (cmd.reg == 30) {
    if (cmd.kind != CmdKind::Get)
      return huhReply(13, cmd.start);
    return valuesReply({OutValue::num(hook_.detected ? 1 : 0)});
  }
  if (cmd.reg == 31) {
    if (cmd.kind == CmdKind::Get)
      return valuesReply({OutValue::num(hook_.action)});
    if (cmd.kind != CmdKind::Set)
      return huhReply(13, cmd.start);
    long long n = 0;
    if (!a.count(1) || !a.integer(0, n))
      return err;
    const double v = applySetOp(cmd.op, hook_.action, static_cast<double>(n));
    if (v < 0 || v > 3) {
      a.fail(0, kFailOutOfRange);
      return err;
    }
    hook_.action = static_cast<int>(v);
    // The new action takes effect at once if off hook is already detected.
    applyOffHookAction();
    return okReply();
  }
  // The remaining register returns five detection settings. Do writes one by selector: 1 current
  // and 2 resistance threshold (0 to 32767), 3 current delay and 5 blind time (ms, 0 to 10000), 4
  // ring cycles (1 to 100).
  if (cmd.kind == CmdKind::Get)
    return valuesReply({OutValue::num(hook_.currentThreshold), OutValue::num(hook_.resistanceThreshold),
                        OutValue::num(hook_.currentDelayMs), OutValue::num(hook_.ringCycles),
                        OutValue::num(hook_.blindMs)});
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  long long k = 0;
  if (!a.count(2) || !a.intInRange(0, 1, 5, k, kFailUnknownSelector))
    return err;
  double d = 0;
  long long n = 0;
  switch (k) {
  case 1:
  case 2:
    if (!a.numberInRange(1, 0.0, 32767.0, d, kFailOutOfRange))
      return err;
    (k == 1 ? hook_.currentThreshold : hook_.resistanceThreshold) = d;
    return valuesReply({OutValue::num(d)});
  case 4:
    if (!a.intInRange(1, 1, 100, n, kFailOutOfRange))
      return err;
    hook_.ringCycles = static_cast<int>(n);
    return valuesReply({OutValue::num(static_cast<double>(n))});
  default:
    if (!a.intInRange(1, 0, 10000, n, kFailOutOfRange))
      return err;
    (k == 3 ? hook_.currentDelayMs : hook_.blindMs) = static_cast<int>(n);
    return valuesReply({OutValue::num(static_cast<double>(n))});
  }
}

} // namespace kvsim
