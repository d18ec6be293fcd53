// Measurements: readings of the line model with flags, averages and min/max.
#include "sim/Instrument.h"
#include "sim/RegisterArgs.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kvsim {
namespace {
// Reading flag bits.
constexpr std::uint32_t kFlagInvalid = 1;
// Each quantity keeps its own word of these bits: vFlags, iFlags, rFlags, zFlags and phFlags.
// Items 24-28 return them as hex words.
constexpr std::uint32_t kFlagOverRange = 2;
constexpr std::uint32_t kFlagNoNewValue = 4;
constexpr std::uint32_t kFlagNoSignal = 8;
constexpr std::uint32_t kFlagShape = 16;
constexpr std::uint32_t kFlagLowerBound = 32;
// Resistance and impedance above this are clamped to it and flagged kFlagLowerBound.
constexpr double kResistanceCeiling = 2000.0; // in the unit of the range
constexpr double kPi = 3.14159265358979323846;
} // namespace

// The result is the largest of the set minimum, minCycles whole generator periods and 1 ms. For
// example, 20 Hz with 2 cycles gives 100 ms, which beats a 40 ms minimum. Frequencies below 1 Hz
// count as 1 Hz, so the cycle term stays finite.
double Instrument::integrationMs() const {
  const double cycleMs = 1000.0 / std::max(gen_.frequency, 1.0) * meas_.minCycles;
  return std::max({meas_.minIntegrationMs, cycleMs, 1.0});
}

// The line is solved at time t. item(50) and item(52) scale voltage and current, and item(51) and
// item(53) add to their dc parts. Over-range compares the scaled values against item(75) for
// voltage and against item(73) or item(74) for current, depending on the range.
Instrument::Readings Instrument::measureNow(TimeUs t) const {
  Readings r;
  const LineInput in = lineInput(t);
  const LineState s = solveLine(in);
  const double currentUnit = meas_.lowRange ? 1000.0 : 1.0; // mA -> uA in the low range
  // For example, a 600 ohm load reads 0.6 in the normal range and 0.0006 in the low range.
  const double ohmUnit = meas_.lowRange ? 1e-6 : 1e-3;      // ohms -> megohms or kilohms
  r.vDc = s.vDc * item(50) + item(51);
  r.vAc = s.vAcRms * item(50);
  r.vAcPeak = s.vAcPeak * item(50);
  r.iDc = (s.iDc * item(52) + item(53)) * currentUnit;
  r.iAc = s.iAcRms * item(52) * currentUnit;
  r.iAcPeak = s.iAcPeak * item(52) * currentUnit;
  if (std::fabs(r.vDc) > item(75) || r.vAc > item(75))
    r.vFlags |= kFlagOverRange;
  const double iScale = meas_.lowRange ? item(74) : item(73);
  if (std::fabs(r.iDc) > iScale || r.iAc > iScale)
    r.iFlags |= kFlagOverRange;
  // No signal is flagged only when the source has neither dc nor ac.
  if (in.dcVolts == 0.0 && in.acPeakVolts == 0.0) {
    r.vFlags |= kFlagNoSignal;
    r.iFlags |= kFlagNoSignal;
  }
  // DC resistance of the load.
  if (in.dcVolts == 0.0) {
    r.rFlags |= kFlagInvalid;
  } else if (std::isinf(s.rDcOhms) || (term_.lineSwitches & 3)) {
    r.rDc = kResistanceCeiling;
    r.rFlags |= kFlagLowerBound;
  } else {
    r.rDc = s.rDcOhms * ohmUnit;
    if (r.rDc > kResistanceCeiling) {
      r.rDc = kResistanceCeiling;
      r.rFlags |= kFlagLowerBound;
    }
  }
  // AC impedance, measured from the ringing signal.
  if (!ringing() || in.acPeakVolts <= 0.0) {
    r.zFlags |= kFlagInvalid;
    r.phFlags |= kFlagInvalid;
  } else if (s.zInfinite) {
    r.zMag = kResistanceCeiling;
    r.zFlags |= kFlagLowerBound;
    r.phFlags |= kFlagNoSignal;
  } else {
    r.zMag = std::abs(s.zLoad) * ohmUnit;
    r.zPhase = std::arg(s.zLoad) * 180.0 / kPi;
    if (r.zMag > kResistanceCeiling) {
      r.zMag = kResistanceCeiling;
      r.zFlags |= kFlagLowerBound;
    }
    if (gen_.shape != 0)
      r.phFlags |= kFlagShape;
  }
  // For hook_.blindMs after the generator's last switch, current, resistance and impedance are
  // flagged as not new, but voltage is not.
  if (t - gen_.lastSwitch < 1000 * static_cast<TimeUs>(hook_.blindMs)) {
    r.iFlags |= kFlagNoNewValue;
    r.rFlags |= kFlagNoNewValue;
    r.zFlags |= kFlagNoNewValue;
  }
  return r;
}

// Each tick records the last reading, counts ticks for items 0 and 9, and keeps at most
// averagingLength readings (at least one) for the averages. A pending reset makes this reading
// seed the minimum and maximum. Current extremes skip readings flagged as not new.
void Instrument::measureTick(TimeUs t) {
  const Readings r = measureNow(t);
  meas_.last = r;
  ++meas_.ticks;
  meas_.history.push_back(r);
  // A loop rather than a single pop, so shrinking averagingLength from 64 to 4 drops the 60 oldest
  // readings on the next tick.
  while (static_cast<int>(meas_.history.size()) > std::max(1, meas_.averagingLength))
    meas_.history.pop_front();
  if (meas_.vReset) {
    meas_.vMin = meas_.vMax = r.vDc;
    meas_.vReset = false;
  }
  meas_.vMin = std::min(meas_.vMin, r.vDc);
  meas_.vMax = std::max(meas_.vMax, r.vDc);
  if (!(r.iFlags & kFlagNoNewValue)) {
    if (meas_.iReset) {
      meas_.iMin = meas_.iMax = r.iDc;
      meas_.iReset = false;
    }
    meas_.iMin = std::min(meas_.iMin, r.iDc);
    meas_.iMax = std::max(meas_.iMax, r.iDc);
  }
}

Reply Instrument::measureRegister(const Command &cmd) {
  // Register 33 handles GET and DO itself. Register 37 and every other number routed here accept
  // only DO, and any number but 37 reads items.
  if (cmd.reg == 33)
    return measureSettings(cmd);
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  if (cmd.reg == 37)
    return resetMinMax(cmd);
  return readingsByItem(cmd);
}

// Register 33: integration time, cycles, averaging length and current range.
Reply Instrument::measureSettings(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  if (cmd.kind == CmdKind::Get)
    return valuesReply({OutValue::num(integrationMs()), OutValue::num(meas_.minIntegrationMs),
                        OutValue::num(meas_.minCycles), OutValue::num(meas_.averagingLength),
                        OutValue::num(meas_.lowRange ? 1 : 0)});
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  long long k = 0, n = 0;
  double d = 0;
  // DO 33 takes a selector and a value. Selector 1 replies with the fractional time. Selectors 2-4
  // reply with n through the common return.
  if (!a.count(2) || !a.intInRange(0, 1, 4, k, kFailUnknownSelector))
    return err;
  switch (k) {
  case 1:
    if (!a.numberInRange(1, 1.0, 10000.0, d, kFailOutOfRange))
      return err;
    meas_.minIntegrationMs = d;
    return valuesReply({OutValue::num(d)});
  case 2:
    if (!a.intInRange(1, 1, 100, n, kFailOutOfRange))
      return err;
    meas_.minCycles = static_cast<int>(n);
    break;
  case 3:
    if (!a.intInRange(1, 1, 64, n, kFailOutOfRange))
      return err;
    meas_.averagingLength = static_cast<int>(n);
    break;
  default:
    if (!a.intInRange(1, 0, 1, n, kFailOutOfRange))
      return err;
    // Setting the current range to its present value keeps the history and the extremes.
    if (meas_.lowRange != (n != 0)) {
      // Readings taken in the other range would spoil the averages and the extremes.
      meas_.lowRange = n != 0;
      meas_.history.clear();
      meas_.vReset = meas_.iReset = true;
      meas_.nextTick = now_;
    }
    break;
  }
  return valuesReply({OutValue::num(static_cast<double>(n))});
}

// Register 37: 2 resets the voltage minimum and maximum, 3 the current's, 4 neither.
Reply Instrument::resetMinMax(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  if (!a.countBetween(1, 7))
    return err;
  std::vector<OutValue> out;
  // Codes are applied as they are checked, so codes before an invalid one have already set their
  // reset flags.
  for (std::size_t i = 0; i < a.size(); ++i) {
    long long code = 0;
    if (!a.intInRange(i, 2, 4, code, kFailUnknownItem))
      return err;
    if (code == 2)
      meas_.vReset = true;
    else if (code == 3)
      meas_.iReset = true;
    out.push_back(OutValue::num(static_cast<double>(code)));
  }
  // The next reading starts the new minimum and maximum.
  measureTick(now_);
  return valuesReply(std::move(out));
}

// Register 34: readings by item number.
Reply Instrument::readingsByItem(const Command &cmd) {
  Reply err;
  Args a(cmd, err);
  if (!a.countBetween(1, 7))
    return err;
  Readings sums;
  for (const auto &h : meas_.history) {
    sums.vDc += h.vDc;
    sums.vAc += h.vAc;
    sums.iDc += h.iDc;
    sums.iAc += h.iAc;
    sums.rDc += h.rDc;
    sums.zMag += h.zMag;
    sums.zPhase += h.zPhase;
  }
  // n is at least 1, so an empty history gives averages of zero instead of a division by zero.
  const double n = std::max<double>(1.0, static_cast<double>(meas_.history.size()));
  std::vector<OutValue> out;
  for (std::size_t i = 0; i < a.size(); ++i) {
    long long it = 0;
    if (!a.integer(i, it))
      return err;
    std::optional<OutValue> value;
    // Items 0-17 map to a place and a quantity. For example, item 13 gives place 4 with current,
    // which is the dc current. Every other number, negative ones included, goes to loadItem, and
    // an unknown one fails on that parameter.
    if (it >= 0 && it <= 17)
      value = meterItem(static_cast<int>(it % 9), it >= 9, sums, n);
    else
      value = loadItem(it, sums, n);
    if (!value) {
      a.fail(i, kFailUnknownItem);
      return err;
    }
    out.push_back(std::move(*value));
  }
  return valuesReply(std::move(out));
}

namespace {
// Rounds to four decimals, so 1.234567 is reported as 1.2346.
OutValue reading(double v) {
  return OutValue::num(std::round(v * 1e4) / 1e4);
}
} // namespace

// Items 0-8 (voltage) and 9-17 (current) share one layout; k is the item's place in it.
OutValue Instrument::meterItem(int k, bool current, const Readings &sums, double n) const {
  // Places 0-6 use the last reading, the tick count or the extremes, and places 7-8 the history
  // averages. Place 0 is the same tick count for voltage and current. Place 6 reports the
  // frequency only while ringing.
  const Readings &r = meas_.last;
  switch (k) {
  case 0:
    return reading(static_cast<double>(meas_.ticks));
  case 1:
    return reading(current ? meas_.iMin : meas_.vMin);
  case 2:
    return reading(current ? meas_.iMax : meas_.vMax);
  case 3:
    return reading(current ? r.iAcPeak : r.vAcPeak);
  case 4:
    return reading(current ? r.iDc : r.vDc);
  case 5:
    return reading(current ? r.iAc : r.vAc);
  case 6:
    return reading(ringing() ? gen_.frequency : 0.0);
  case 7:
    return reading((current ? sums.iDc : sums.vDc) / n);
  default:
    return reading((current ? sums.iAc : sums.vAc) / n);
  }
}

// Items 18-23 (resistance and impedance) and 24-28 (the status words); none for any other number.
std::optional<OutValue> Instrument::loadItem(long long item, const Readings &sums, double n) const {
  // Status words are returned unrounded as hex words.
  const Readings &r = meas_.last;
  switch (item) {
  case 18:
    return reading(r.rDc);
  case 19:
    return reading(sums.rDc / n);
  case 20:
    return reading(r.zMag);
  case 21:
    return reading(r.zPhase);
  case 22:
    return reading(sums.zMag / n);
  case 23:
    return reading(sums.zPhase / n);
  case 24:
    return OutValue::hexWord(r.vFlags);
  case 25:
    return OutValue::hexWord(r.iFlags);
  case 26:
    return OutValue::hexWord(r.rFlags);
  case 27:
    return OutValue::hexWord(r.zFlags);
  case 28:
    return OutValue::hexWord(r.phFlags);
  default:
    return std::nullopt;
  }
}

} // namespace kvsim
