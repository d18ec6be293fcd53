// The whole program connected to the simulated instrument through an
// InstrumentProxy on "COM: 1", for the cases where the instrument must report
// what the simulated one never does. f.newCommands(1) gives what the
// instrument received, as with the plain fixture.
#pragma once

#include "panels/InstrumentProxy.h"
#include "support/MainWindowFixture.h"

namespace kvtest {

class ProxiedWindow {
public:
  ProxiedWindow() {
    kvsim::SimulatorOptions options;
    transcript_ = f.dir.filePath("transcript_proxied.txt").toStdString();
    options.transcriptPath = transcript_;
    sim = std::make_unique<kvsim::Simulator>(std::move(options));
    std::string error;
    EXPECT_TRUE(sim->start(&error)) << error;
    EXPECT_TRUE(proxy.start(sim->slavePath(), &error)) << error;
  }
  ~ProxiedWindow() {
    f.window.reset();
    f.world.reset();
    proxy.stop();
    sim->stop();
  }
  ProxiedWindow(const ProxiedWindow &) = delete;
  ProxiedWindow &operator=(const ProxiedWindow &) = delete;

  // Starts the program with no port, then maps "COM: 1" to the proxy and
  // connects, as a user picking the port would.
  kv::frmMain &start() {
    kv::frmMain &w = f.start();
    f.world->ports().setOverride(1, proxy.slavePath());
    f.transcripts[1] = transcript_;
    w.FillPortList();
    w.ConnectToPort("COM: 1");
    w.UpdateConnectionStatus(true);
    EXPECT_TRUE(w.deviceInfo().Connected);
    f.newCommands(1);
    return w;
  }

  MainWindowFixture f;
  std::unique_ptr<kvsim::Simulator> sim;
  InstrumentProxy proxy;

private:
  std::string transcript_;
};

} // namespace kvtest
