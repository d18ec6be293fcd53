// Link faults through the whole program: the simulated instrument misbehaves
// while the refresh loop runs. For each fault the program keeps running, the
// Errors box (or a notice box) says what happened, no tick waits longer than
// the silence limit allows for the frames it sent, and once the fault ends
// the program refreshes again without new errors.
#include "e2e/UserBench.h"

#include <atomic>
#include <random>
#include <thread>

namespace {

using kvtest::UserBench;

struct FaultCase {
  const char *name;
  // Starts the fault on the instrument.
  std::function<void(kvsim::Simulator &)> start;
  int ticks;       // refresh ticks while it lasts
  bool paced;      // ticks on the timer's period (real time passes for the instrument)
  bool closesLink; // the program gives the connection up
  // What the Errors box says (every text must be there); empty: nothing went wrong.
  std::vector<const char *> errorsSay;
  // What the notice boxes say (every text in some box).
  std::vector<const char *> boxesSay;
  // The longest the window's event loop may stand still in one tick; 0 where
  // only the silence limit bounds it (every read of a tick is answered late,
  // and the reads of a tick run one after another on the window's thread).
  int stallLimitMs = 1000;
};

void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

kvsim::FaultOptions faults(const std::function<void(kvsim::FaultOptions &)> &set) {
  kvsim::FaultOptions f;
  set(f);
  return f;
}

// Power-up and error notices at random moments of the refresh loop, on a
// thread of their own, so they fall between and inside transactions alike.
// The last notice is an error, so that the instrument's error log holds it
// when the window next polls the log.
class RandomNotices {
public:
  explicit RandomNotices(kvsim::Simulator &sim) : thread_([this, &sim] { run(sim); }) {}
  ~RandomNotices() {
    stop_ = true;
    thread_.join();
  }
  RandomNotices(const RandomNotices &) = delete;
  RandomNotices &operator=(const RandomNotices &) = delete;

private:
  void run(kvsim::Simulator &sim) {
    std::mt19937 random(24);
    std::uniform_int_distribution<int> pause(30, 400);
    const char *kinds[] = {"error", "power-up", "error", "power-up", "error"};
    for (const char *kind : kinds) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(pause(random));
      while (!stop_ && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (stop_) {
        return;
      }
      if (std::string(kind) == "error") {
        sim.raiseSystemError(2, 0x1A, 77, "Supply dip");
      } else {
        sim.reboot();
      }
    }
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

const FaultCase kFaultCases[] = {
    {"SilentInstrument",
     [](kvsim::Simulator &s) { s.setFaults(faults([](auto &f) { f.silent = true; })); },
     2,
     false,
     true,
     {"34, Received no response to command.", "54, Too many command response timeouts.  Port has been closed."},
     {}},
    {"GarbageBetweenFrames",
     [](kvsim::Simulator &s) { s.setFaults(faults([](auto &f) { f.garbageEvery = 3; })); },
     6,
     false,
     false,
     {"30, Invalid start of frame code received."},
     {}},
    {"StaleFrameIds",
     [](kvsim::Simulator &s) { s.setFaults(faults([](auto &f) { f.staleEvery = 4; })); },
     6,
     false,
     false,
     {"Attempting to get another frame to re-sync."},
     {}},
    {"DroppedFrames",
     [](kvsim::Simulator &s) { s.setFaults(faults([](auto &f) { f.dropEvery = 5; })); },
     4,
     false,
     false,
     {"34, Received no response to command."},
     {}},
    {"DelayNearTheTimeOut",
     [](kvsim::Simulator &s) { s.setFaults(faults([](auto &f) { f.delayMs = 150; })); },
     2,
     false,
     false,
     {},
     {},
     0},
    {"PowerUpAndErrorNoticesAtRandomTimes",
     nullptr, // started by the test: RandomNotices
     26,
     true,
     false,
     {":  Internal device error.", "Message:  Supply dip"},
     {"Device boot information:  Name:  ", "Measurement error(s):  flags:  x"}},
};

class Fault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Fault, TheProgramKeepsRunningSaysWhatHappenedAndRecovers) {
  const FaultCase &c = GetParam();
  UserBench b;
  ASSERT_TRUE(b.w.deviceInfo().Connected);
  b.tick(5);
  ASSERT_EQ(b.errorsText(), "");

  {
    std::unique_ptr<RandomNotices> notices;
    if (c.start) {
      c.start(b.sim());
    } else {
      notices = std::make_unique<RandomNotices>(b.sim());
    }
    if (c.paced) {
      int left = c.ticks;
      b.tickUntil([&] { return --left <= 0; }, c.ticks * 400);
    } else {
      b.tick(c.ticks);
    }
  }
  // Errors raised during a tick are listed by the next one.
  b.tick();
  EXPECT_TRUE(b.w.isVisible());
  EXPECT_EQ(b.w.deviceInfo().Connected, !c.closesLink);
  EXPECT_EQ(b.pageShown(6), c.closesLink);
  const std::string errors = b.errorsText().toStdString();
  if (c.errorsSay.empty()) {
    EXPECT_EQ(errors, "");
  }
  for (const char *text : c.errorsSay) {
    EXPECT_NE(errors.find(text), std::string::npos) << "no '" << text << "' in:\n" << errors;
  }
  for (const char *text : c.boxesSay) {
    const bool shown = std::any_of(b.f.boxes.shown.begin(), b.f.boxes.shown.end(),
                                   [text](const auto &box) { return box.text.find(text) != std::string::npos; });
    EXPECT_TRUE(shown) << "no box says '" << text << "'";
  }
  if (c.boxesSay.empty()) {
    EXPECT_TRUE(b.f.boxes.shown.empty());
  }
  // No transaction waited longer than the silence limit.
  for (const kvtest::TickRecord &t : b.ticksOverBound()) {
    ADD_FAILURE() << "a tick of " << t.frames << " frames took " << t.ms << " ms (bound "
                  << kvtest::tickBoundMs(t.frames) << " ms)";
  }
  ::testing::Test::RecordProperty("longest_tick_ms", static_cast<int>(b.longestTickMs()));
  if (c.stallLimitMs > 0) {
    EXPECT_LE(b.longestTickMs(), c.stallLimitMs);
  }

  // The fault ends; a closed connection is opened again by the user.
  b.sim().setFaults({});
  if (!b.w.deviceInfo().Connected) {
    b.click(b.w.butConnection);
    ASSERT_TRUE(b.w.deviceInfo().Connected);
  }
  b.tick(3);
  const int errorCount = b.w.ErrorCount();
  b.ticks.clear();
  b.tick(10);
  EXPECT_EQ(b.w.ErrorCount(), errorCount) << b.errorsText().toStdString();
  EXPECT_TRUE(b.w.deviceInfo().Connected);
  EXPECT_NEAR(b.level(0), -48.0, 1.0);
  EXPECT_TRUE(b.ticksOverBound().empty());
}

INSTANTIATE_TEST_SUITE_P(Link, Fault, ::testing::ValuesIn(kFaultCases),
                         [](const ::testing::TestParamInfo<FaultCase> &info) { return info.param.name; });

} // namespace
