// The whole desktop program in a test: simulated instruments on
// pseudo-terminals mapped to chosen port numbers, the composition root with
// only those ports, a recording message box, and the main window started as
// the program starts it. Ticks are driven by calling the timer's slot, so a
// test decides exactly when the refresh loop runs. The instrument session runs
// on its own thread as in the program: a tick here waits until its reads are
// shown, and the transcript is read once every job posted so far has run.
#pragma once

#include "app/shell/AppInfo.h"
#include "app/shell/AppWorld.h"
#include "app/shell/frmMain.h"
#include "app/utility/cls_BigLib.h"
#include "sim/Simulator.h"
#include "support/RecordingMessageBox.h"
#include "support/ScriptedFileDialog.h"
#include "support/SimTranscript.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvtest {

class MainWindowFixture {
public:
  MainWindowFixture() {
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_TRUE(dir.isValid());
    iniPath = dir.filePath("Kv5220Ctl.ini").toStdString();
  }
  ~MainWindowFixture() {
    window.reset();
    world.reset();
    for (auto &[port, sim] : sims) {
      sim->stop();
    }
  }
  MainWindowFixture(const MainWindowFixture &) = delete;
  MainWindowFixture &operator=(const MainWindowFixture &) = delete;

  // A simulated instrument on "COM: <port>", with its transcript kept.
  kvsim::Simulator &addInstrument(int port, kvsim::SimulatorOptions options = {}) {
    const std::string transcript = dir.filePath(QString("transcript_%1.txt").arg(port)).toStdString();
    options.transcriptPath = transcript;
    auto sim = std::make_unique<kvsim::Simulator>(std::move(options));
    std::string error;
    EXPECT_TRUE(sim->start(&error)) << error;
    transcripts[port] = transcript;
    kvsim::Simulator &ref = *sim;
    sims[port] = std::move(sim);
    return ref;
  }

  // Builds the world and the window, then runs Startup. The timer is stopped
  // afterwards: tests tick by hand.
  kv::frmMain &start() {
    kv::AppOptions options;
    options.iniPath = iniPath;
    options.systemPorts = false;
    world = std::make_unique<kv::AppWorld>(options);
    world->setMessageBox(&boxes);
    for (auto &[port, sim] : sims) {
      world->ports().setOverride(port, sim->slavePath());
    }
    appInfo.SettingsFilePath = dir.filePath("Settings.dat").toStdString();
    window = std::make_unique<kv::frmMain>(*world, appInfo);
    window->Startup(iniPath);
    window->timSystem().stop();
    QApplication::processEvents();
    return *window;
  }

  // Started, shown and active, as the user has the window in front of them.
  kv::frmMain &startShown() {
    kv::frmMain &w = start();
    w.show();
    QApplication::setActiveWindow(&w);
    return w;
  }
  // Gives a control the focus and lets it handle the events that follow.
  static void focus(QWidget *control) {
    control->setFocus();
    QApplication::processEvents();
  }

  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      settle();
      window->timSystem_Timer();
      settle();
    }
  }

  // The connection, for a test that reads or sets the instrument itself: only
  // once the session has run every job posted so far, so the two never meet.
  kv::ApiSystem &api() {
    settle();
    return world->api();
  }

  // Waits until every job posted so far has run and its result is shown.
  void settle() {
    if (window) {
      EXPECT_TRUE(window->Settle()) << "the instrument session did not come to rest";
    }
  }

  // Every command the instrument on `port` received.
  std::vector<std::string> commands(int port) {
    settle();
    return transcriptCommands(transcripts.at(port));
  }
  // What the instrument has received up to now, without waiting for the
  // session (a tick may be half-way through).
  std::vector<std::string> commandsSoFar(int port) const { return transcriptCommands(transcripts.at(port)); }
  // The commands received since the last call.
  std::vector<std::string> newCommands(int port) {
    std::vector<std::string> all = commands(port);
    std::size_t &seen = seen_[port];
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())),
                                   all.end());
    seen = all.size();
    return fresh;
  }

  QTemporaryDir dir;
  std::string iniPath;
  RecordingMessageBox boxes;
  kv::AppInfo appInfo;
  std::map<int, std::unique_ptr<kvsim::Simulator>> sims;
  std::map<int, std::string> transcripts;
  std::unique_ptr<kv::AppWorld> world;
  std::unique_ptr<kv::frmMain> window;

private:
  std::map<int, std::size_t> seen_;
};

} // namespace kvtest
