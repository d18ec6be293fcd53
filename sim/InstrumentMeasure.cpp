// Measurements: readings of the line model with flags, averages and min/max.
#include "sim/Instrument.h"
#include "sim/RegisterArgs.h"

#include <algorithm>
#include <cmath>

namespace kvsim {
namespace {
// Reading flag bits.
constexpr std::uint32_t kFlagInvalid = 1;
constexpr std::uint32_t kFlagOverRange = 2;
constexpr std::uint32_t kFlagNoNewValue = 4;
constexpr std::uint32_t kFlagNoSignal = 8;
constexpr std::uint32_t kFlagShape = 16;
constexpr std::uint32_t kFlagLowerBound = 32;
constexpr double kResistanceCeiling = 2000.0; // in the unit of the range
constexpr double kPi = 3.14159265358979323846;
} // namespace

double Instrument::integrationMs() const {
  const double cycleMs = 1000.0 / std::max(gen_.frequency, 1.0) * meas_.minCycles;
  return std::max({meas_.minIntegrationMs, cycleMs, 1.0});
}

Instrument::Readings Instrument::measureNow(TimeUs t) const {
  Readings r;
  const LineInput in = lineInput(t);
  const LineState s = solveLine(in);
  const double currentUnit = meas_.lowRange ? 1000.0 : 1.0; // mA -> uA in the low range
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
  if (t - gen_.lastSwitch < 1000 * static_cast<TimeUs>(hook_.blindMs)) {
    r.iFlags |= kFlagNoNewValue;
    r.rFlags |= kFlagNoNewValue;
    r.zFlags |= kFlagNoNewValue;
  }
  return r;
}

void Instrument::measureTick(TimeUs t) {
  const Readings r = measureNow(t);
  meas_.last = r;
  ++meas_.ticks;
  meas_.history.push_back(r);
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
  Reply err;
  Args a(cmd, err);
  if (cmd.reg == 33) {
    if (cmd.kind == CmdKind::Get)
      return valuesReply({OutValue::num(integrationMs()), OutValue::num(meas_.minIntegrationMs),
                          OutValue::num(meas_.minCycles), OutValue::num(meas_.averagingLength),
                          OutValue::num(meas_.lowRange ? 1 : 0)});
    if (cmd.kind != CmdKind::Do)
      return huhReply(13, cmd.start);
    long long k = 0, n = 0;
    double d = 0;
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
      if (meas_.lowRange != (n != 0)) {
        meas_.lowRange = n != 0;
        meas_.history.clear();
        meas_.vReset = meas_.iReset = true;
        meas_.nextTick = now_;
      }
      break;
    }
    return valuesReply({OutValue::num(static_cast<double>(n))});
  }
  if (cmd.kind != CmdKind::Do)
    return huhReply(13, cmd.start);
  if (!a.countBetween(1, 7))
    return err;
  if (cmd.reg == 37) {
    std::vector<OutValue> out;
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
  // Register 34: readings by item.
  Readings avg;
  for (const auto &h : meas_.history) {
    avg.vDc += h.vDc;
    avg.vAc += h.vAc;
    avg.iDc += h.iDc;
    avg.iAc += h.iAc;
    avg.rDc += h.rDc;
    avg.zMag += h.zMag;
    avg.zPhase += h.zPhase;
  }
  const double n = std::max<double>(1.0, static_cast<double>(meas_.history.size()));
  const Readings &r = meas_.last;
  std::vector<OutValue> out;
  for (std::size_t i = 0; i < a.size(); ++i) {
    long long it = 0;
    if (!a.integer(i, it))
      return err;
    double v = 0;
    bool flags = false;
    std::uint32_t word = 0;
    switch (it) {
    case 0:
      v = static_cast<double>(meas_.ticks);
      break;
    case 1:
      v = meas_.vMin;
      break;
    case 2:
      v = meas_.vMax;
      break;
    case 3:
      v = r.vAcPeak;
      break;
    case 4:
      v = r.vDc;
      break;
    case 5:
      v = r.vAc;
      break;
    case 6:
      v = ringing() ? gen_.frequency : 0.0;
      break;
    case 7:
      v = avg.vDc / n;
      break;
    case 8:
      v = avg.vAc / n;
      break;
    case 9:
      v = static_cast<double>(meas_.ticks);
      break;
    case 10:
      v = meas_.iMin;
      break;
    case 11:
      v = meas_.iMax;
      break;
    case 12:
      v = r.iAcPeak;
      break;
    case 13:
      v = r.iDc;
      break;
    case 14:
      v = r.iAc;
      break;
    case 15:
      v = ringing() ? gen_.frequency : 0.0;
      break;
    case 16:
      v = avg.iDc / n;
      break;
    case 17:
      v = avg.iAc / n;
      break;
    case 18:
      v = r.rDc;
      break;
    case 19:
      v = avg.rDc / n;
      break;
    case 20:
      v = r.zMag;
      break;
    case 21:
      v = r.zPhase;
      break;
    case 22:
      v = avg.zMag / n;
      break;
    case 23:
      v = avg.zPhase / n;
      break;
    case 24:
      flags = true;
      word = r.vFlags;
      break;
    case 25:
      flags = true;
      word = r.iFlags;
      break;
    case 26:
      flags = true;
      word = r.rFlags;
      break;
    case 27:
      flags = true;
      word = r.zFlags;
      break;
    case 28:
      flags = true;
      word = r.phFlags;
      break;
    default:
      a.fail(i, kFailUnknownItem);
      return err;
    }
    out.push_back(flags ? OutValue::hexWord(word) : OutValue::num(std::round(v * 1e4) / 1e4));
  }
  return valuesReply(std::move(out));
}

} // namespace kvsim
