// The simulated line's load as the measurement tests set it: a ringer of
// resistance, capacitance and inductance in series (a capacitance of infinity
// is no capacitor, so dc passes through the resistance), in parallel with the
// off-hook resistance.
#include "sim/LineModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

kvsim::LineState solve(const kvsim::LoadConfig &load, bool offHook) {
  kvsim::LineInput in;
  in.dcVolts = -48.0;
  in.acPeakVolts = 100.0;
  in.frequencyHz = 20.0;
  in.feedOhms = 200.0;
  in.offHook = offHook;
  in.load = load;
  return kvsim::solveLine(in);
}

TEST(SimulatedLoad, SeriesRingerWithInductanceAndCapacitance) {
  const double w = 2.0 * M_PI * 20.0;
  struct Row {
    const char *what;
    double microFarads, milliHenries;
    double reactance; // ohms
    double dcOhms;    // on-hook
  };
  const Row rows[] = {
      {"8 uF ringer", 8.0, 0.0, -1.0 / (w * 8e-6), kInf},
      {"20 H coil, no capacitor", kInf, 20000.0, w * 20.0, 6930.0},
      {"both", 8.0, 20000.0, w * 20.0 - 1.0 / (w * 8e-6), kInf},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.what);
    kvsim::LoadConfig load;
    load.ringerMicroFarads = r.microFarads;
    load.ringerMilliHenries = r.milliHenries;
    const kvsim::LineState s = solve(load, false);
    EXPECT_NEAR(s.zLoad.real(), 6930.0, 1e-6);
    EXPECT_NEAR(s.zLoad.imag(), r.reactance, 1e-6);
    EXPECT_EQ(s.rDcOhms, r.dcOhms);
    if (std::isinf(r.dcOhms)) {
      EXPECT_EQ(s.iDc, 0.0);
    } else {
      EXPECT_NEAR(s.iDc, -48.0 / (200.0 + r.dcOhms) * 1000.0, 1e-9);
    }
  }
}

TEST(SimulatedLoad, OffHookResistanceInParallelWithTheRingersDcPath) {
  kvsim::LoadConfig coil;
  coil.ringerMicroFarads = kInf;
  coil.ringerMilliHenries = 20000.0;
  coil.offHookOhms = 600.0;
  EXPECT_NEAR(solve(coil, true).rDcOhms, 600.0 * 6930.0 / 7530.0, 1e-9);
  kvsim::LoadConfig ringer;
  ringer.offHookOhms = 1500.0;
  EXPECT_EQ(solve(ringer, true).rDcOhms, 1500.0);
}

} // namespace
