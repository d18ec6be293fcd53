// The program as a user meets it: the main window on one simulated instrument
// ("COM: 1"), driven only through its widgets with mouse and key events, with
// every refresh tick timed on a steady clock. Shared by the journeys and the
// fault cases.
#pragma once

#include "support/MainWindowFixture.h"

#include "app/protocol/FrameDecoder.h"
#include "controls/controls2/kvComboBox.h"
#include "controls/controls2/kvListBox.h"
#include "controls/controls2/kvListItem.h"
#include "controls/controls2/kvTabItem.h"
#include "controls/controls2/kvTabStrip.h"
#include "controls/levelmeter/kvLevelMeter.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace kvtest {

// How long one tick may take at most: every frame the tick sent may wait the
// whole silence limit for its response, plus the window's own work.
inline double tickBoundMs(long long frames) {
  constexpr double kSchedulingSlackMs = 60; // a busy 2-core machine wakes late
  constexpr double kWindowWorkMs = 250;     // painting, the Errors box, the panels
  return static_cast<double>(frames) * (kv::FrameDecoder::kSilenceLimitMs + kSchedulingSlackMs) + kWindowWorkMs;
}

struct TickRecord {
  double ms = 0;
  long long frames = 0; // frames the instrument received during the tick
};

class UserBench {
public:
  explicit UserBench(kvsim::SimulatorOptions options = {}) : UserBench(std::move(options), nullptr) {}
  // The same, with `beforeStart` run once the instrument is there and before
  // the program starts (an INI file to write, a server to put in front of it).
  UserBench(kvsim::SimulatorOptions options, const std::function<void(MainWindowFixture &)> &beforeStart)
      : sim_(&f.addInstrument(1, std::move(options))), w(startAfter(beforeStart)) {
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
  }

  kvsim::Simulator &sim() { return *sim_; }

  // The instrument unplugged and plugged in again on the same port: a new
  // pseudo-terminal behind "COM: 1".
  void replug(kvsim::SimulatorOptions options = {}) {
    sim_ = &f.addInstrument(1, std::move(options));
    f.world->ports().setOverride(1, sim_->slavePath());
  }
  // Waits (up to 2 s) until the instrument's transcript holds `text`.
  bool waitForTranscript(int port, const std::string &text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
      std::ifstream in(f.transcripts.at(port));
      const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (all.find(text) != std::string::npos) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }

  // One refresh tick as the timer runs it, timed.
  void tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      const long long frames0 = sim_->framesReceived();
      const auto t0 = std::chrono::steady_clock::now();
      f.tick();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      ticks.push_back({ms, sim_->framesReceived() - frames0});
    }
  }
  // Ticks on the timer's 200 ms period (real time passes for the instrument)
  // until `done` holds or `limitMs` has passed; true when it held.
  bool tickUntil(const std::function<bool()> &done, int limitMs = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < until) {
      const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(kv::frmMain::kTimerInterval);
      tick();
      QApplication::processEvents();
      if (done()) {
        return true;
      }
      std::this_thread::sleep_until(next);
    }
    return done();
  }
  // Real time for the instrument with the window ticking as it would.
  void runFor(int ms) {
    tickUntil([] { return false; }, ms);
  }

  double longestTickMs() const {
    double longest = 0;
    for (const TickRecord &t : ticks) {
      longest = std::max(longest, t.ms);
    }
    return longest;
  }
  // The ticks that took longer than their frames may take.
  std::vector<TickRecord> ticksOverBound() const {
    std::vector<TickRecord> over;
    for (const TickRecord &t : ticks) {
      if (t.ms > tickBoundMs(t.frames)) {
        over.push_back(t);
      }
    }
    return over;
  }

  // ---- the user's hands

  void clickTab(int tab) {
    QTest::mouseClick(w.tabMain, Qt::LeftButton, {}, w.tabMain->TabItem(tab)->Rect().center());
  }
  bool pageShown(int tab) const { return w.picTab[static_cast<std::size_t>(tab - 1)]->isVisible(); }

  // Clicks into a box, clears it, types `text` and presses Enter.
  void type(kv::SettingBox *box, const QString &text) {
    QTest::mouseClick(box, Qt::LeftButton);
    QApplication::processEvents();
    QTest::keyClick(box, Qt::Key_End);
    for (int i = 0; i < 10; ++i) {
      QTest::keyClick(box, Qt::Key_Backspace);
    }
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
  }

  // Drops a list down with a click and clicks its entry `text`.
  ::testing::AssertionResult pick(kv::kvComboBox *box, const QString &text) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    if (!box->IsDroppedDown()) {
      return ::testing::AssertionFailure() << box->objectName().toStdString() << " did not drop down";
    }
    kv::kvListBox *list = box->ListBoxCtrl();
    for (int i = 1; i <= list->ItemCount(); ++i) {
      const kv::kvListItem *item = list->Item(i);
      if (item->Text() == text) {
        const QRect r(0, item->TopOfItem() + 1, list->width(), item->Height() - 2);
        QTest::mouseClick(list, Qt::LeftButton, {}, r.center());
        if (box->Text() != text || box->IsDroppedDown()) {
          return ::testing::AssertionFailure() << "picking '" << text.toStdString() << "' left '"
                                               << box->Text().toStdString() << "'";
        }
        return ::testing::AssertionSuccess();
      }
    }
    return ::testing::AssertionFailure() << "no entry '" << text.toStdString() << "'";
  }

  void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

  // ---- what the user sees

  // The reading shown by meter lmMeasure(meter).
  double level(int meter) const {
    return w.lmMeasure[static_cast<std::size_t>(meter)]->LevelMeter(1)->LevelDisplay(2)->Level();
  }
  QString errorsText() const { return w.rtbErrors->toPlainText(); }

  // ---- the instrument's side

  int generatorState() {
    int state = -1;
    sim_->inspect([&](const kvsim::Instrument &i) { state = i.generatorState(); });
    return state;
  }
  std::string sequencerText() {
    std::string text;
    sim_->inspect([&](const kvsim::Instrument &i) { text = i.sequencer().text(); });
    return text;
  }

  MainWindowFixture f;

private:
  kv::frmMain &startAfter(const std::function<void(MainWindowFixture &)> &beforeStart) {
    if (beforeStart) {
      beforeStart(f);
    }
    return f.start();
  }

  kvsim::Simulator *sim_;

public:
  kv::frmMain &w;
  std::vector<TickRecord> ticks;
};

} // namespace kvtest
