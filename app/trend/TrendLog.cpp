#include "app/trend/TrendLog.h"

#include "app/registers/MeasureFlags.h"
#include "app/trend/TrendCsv.h"

#include <algorithm>

namespace kv {

namespace {

// The value a resistance or impedance label shows after this reading, in
// kilohms: the one it already shows (no new value), none ("n/a"), or the new one.
double shownValue(double value, std::int32_t flags, double ohmsPerUnit, double held) {
  const ValueFlags f = valueFlags(flags);
  if (f.noNewValue) {
    return held;
  }
  if (f.invalid) {
    return kTrendNoValue;
  }
  // Kilohms stay exactly what the label shows; megohms are scaled.
  return ohmsPerUnit == 1e3 ? value : value * (ohmsPerUnit / 1e3);
}

} // namespace

TrendLog::TrendLog(const Clock &clock)
    : clock_(&clock), originMs_(clock.tickMs()), heldResistance_(kTrendNoValue),
      heldImpedance_(kTrendNoValue) {}

void TrendLog::setClock(const Clock &clock) {
  clock_ = &clock;
  // Time 0 moves so the new clock's present is the old present.
  originMs_ = clock.tickMs() - static_cast<std::int64_t>(now_ * 1000.0);
}

double TrendLog::clockSeconds() {
  const double t = static_cast<double>(clock_->tickMs() - originMs_) / 1000.0;
  now_ = std::max(now_, t);
  return now_;
}

TrendSample TrendLog::sampleFrom(const MeterReadings &r) {
  TrendSample s;
  s.time = clockSeconds();
  s.utc = clock_->utcNow();
  const double perMilliamp = r.currentInMicroamps ? 1e3 : 1.0;
  heldResistance_ = shownValue(r.resistance, r.resistanceFlags, r.ohmsPerUnit, heldResistance_);
  heldImpedance_ = shownValue(r.impedance, r.impedanceFlags, r.ohmsPerUnit, heldImpedance_);
  s.value = {r.voltageDc,     r.voltageRms,  r.currentDc / perMilliamp, r.currentRms / perMilliamp,
             heldResistance_, heldImpedance_};
  s.flags = {r.voltageFlags, r.voltageFlags,    r.currentFlags,
             r.currentFlags, r.resistanceFlags, r.impedanceFlags};
  return s;
}

bool TrendLog::addReadings(const MeterReadings &readings) {
  if (!readings.complete) {
    return addGap(TrendEntry::ReadFailed);
  }
  const TrendSample s = sampleFrom(readings);
  buffer_.push(s);
  recordedGap_ = false;
  return record(s);
}

bool TrendLog::addLinkLost() {
  return addGap(TrendEntry::LinkLost);
}

bool TrendLog::addGap(TrendEntry why) {
  TrendSample s;
  s.time = clockSeconds();
  s.utc = clock_->utcNow();
  s.entry = why;
  s.value.fill(kTrendNoValue);
  // What the labels keep is not carried over a gap.
  heldResistance_ = heldImpedance_ = kTrendNoValue;
  if (!buffer_.empty() && !buffer_.back().isGap()) {
    buffer_.push(s);
  }
  if (recordedGap_) {
    return true;
  }
  recordedGap_ = true;
  return record(s);
}

bool TrendLog::record(const TrendSample &sample) {
  if (!recorder_.isOpen()) {
    return true;
  }
  if (!recorder_.writeLine(trendCsvLine(sample, sample.time - recordingStart_))) {
    failureUnreported_ = true;
    return false;
  }
  return true;
}

bool TrendLog::startRecording(const std::string &path) {
  recorder_.close();
  recordingStart_ = clockSeconds();
  recordedGap_ = false;
  failureUnreported_ = false;
  return recorder_.open(path, trendCsvHeader());
}

bool TrendLog::stopRecording() {
  return recorder_.close();
}

} // namespace kv
