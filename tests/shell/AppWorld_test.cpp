// The program's world with the simulated instrument: the port it is mapped to
// is listed like any serial port, and a device opens on it through the real
// termios path.
#include "app/shell/AppWorld.h"
#include "sim/Simulator.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(AppWorld, SimulatedInstrumentIsListedAndOpens) {
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  kv::AppOptions options;
  options.iniPath = dir.filePath("Kv5220Ctl.ini").toStdString();
  kv::AppWorld world(options);

  std::string error;
  ASSERT_TRUE(world.startSimulator(error)) << error;
  const std::string name = world.simulatedPortName();
  ASSERT_EQ(name.rfind("COM: ", 0), 0u) << name;

  std::vector<std::string> names;
  world.api().ListPorts(names);
  EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());

  std::int32_t id = 0;
  ASSERT_EQ(world.api().OpenDevice(name, id), 0);
  EXPECT_TRUE(world.api().IsDeviceOpen(id));
  // Once connected, the port is no longer offered.
  world.api().ListPorts(names);
  EXPECT_EQ(std::find(names.begin(), names.end(), name), names.end());
  EXPECT_EQ(world.api().CloseDevice(id), 0);
}

} // namespace

namespace {

// A port the user configured counts as a possible instrument, so `./kv run`
// does not hide it behind the simulated one.
TEST(AppWorld, AConfiguredPortIsALikelyInstrumentPort) {
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  kv::AppOptions options;
  options.iniPath = dir.filePath("Kv5220Ctl.ini").toStdString();
  kvsim::Simulator sim;
  std::string error;
  ASSERT_TRUE(sim.start(&error)) << error;
  ASSERT_EQ(setenv("KV5220_PORT_17", sim.slavePath().c_str(), 1), 0);
  {
    kv::AppWorld world(options);
    EXPECT_EQ(world.ports().source(17), "environment");
    EXPECT_TRUE(world.hasLikelyInstrumentPort());
  }
  unsetenv("KV5220_PORT_17");
  sim.stop();
}

} // namespace
