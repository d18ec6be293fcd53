// The instrument session: jobs in order on a thread of their own, holds that
// lend the connection to the window's thread between two jobs, and an
// interrupt that ends the wait in progress and nothing after it.
#include "app/protocol/InstrumentSession.h"
#include "app/registers/modApiRingGenerator.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using kv::ApiSystem;
using kv::InstrumentSession;

// Polls `done` for up to five seconds.
bool eventually(const std::function<bool()> &done) {
  // steady_clock is not affected by changes to the system clock. A false result lets ASSERT_TRUE
  // fail the test instead of hanging it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// An ApiSystem with an empty port map and the system clock, for tests whose jobs never use the
// instrument.
struct Offline {
  kv::CommLog log;
  kv::PortMap ports;
  ApiSystem api{log, ports, kv::SystemClock::instance()};
};

// Jobs may run on the session's thread while the test thread reads, so every access to entries_
// takes the mutex. threadOf returns a default id for a number that never ran.
class Recorder {
public:
  InstrumentSession::Job job(int n) {
    return [this, n](ApiSystem &) {
      std::lock_guard lock(mutex_);
      entries_.push_back({n, std::this_thread::get_id()});
    };
  }
  std::vector<int> order() const {
    std::lock_guard lock(mutex_);
    std::vector<int> numbers;
    for (const auto &e : entries_) {
      numbers.push_back(e.first);
    }
    return numbers;
  }
  std::thread::id threadOf(int n) const {
    std::lock_guard lock(mutex_);
    for (const auto &e : entries_) {
      if (e.first == n) {
        return e.second;
      }
    }
    return {};
  }

private:
  mutable std::mutex mutex_;
  std::vector<std::pair<int, std::thread::id>> entries_;
};

TEST(InstrumentSession, JobsRunInPostedOrderOnTheSessionsThreadWithoutThePosterWaiting) {
  Offline o;
  InstrumentSession session(o.api, InstrumentSession::Mode::Threaded);
  Recorder r;
  // The first job blocks on the shared future until set_value, so jobs 1 to 3 are still queued
  // when post returns. postedCount includes the gate job, giving 4.
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  session.post([opened](ApiSystem &) { opened.wait(); });
  session.post(r.job(1));
  session.post(r.job(2));
  session.post(r.job(3));
  // Posting returned while the first job still blocks the session.
  EXPECT_FALSE(session.idle());
  EXPECT_TRUE(r.order().empty());
  gate.set_value();
  ASSERT_TRUE(eventually([&] { return session.idle(); }));
  EXPECT_EQ(r.order(), (std::vector<int>{1, 2, 3}));
  EXPECT_NE(r.threadOf(1), std::this_thread::get_id());
  EXPECT_EQ(session.postedCount(), 4U);
}

TEST(InstrumentSession, AHoldComesAfterEarlierJobsAndRunsLaterOnesInPlace) {
  Offline o;
  InstrumentSession session(o.api, InstrumentSession::Mode::Threaded);
  Recorder r;
  // The sleeping job keeps job 1 queued when the Hold is made, so finding job 1 done shows that
  // the Hold waited for it. Under the hold, posts run at once on this thread, nested hold
  // included. Job 4 runs on the session's thread again.
  session.post([](ApiSystem &) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  session.post(r.job(1));
  {
    InstrumentSession::Hold hold(session);
    EXPECT_EQ(r.order(), (std::vector<int>{1})) << "a hold waits for what was posted before it";
    EXPECT_EQ(&hold.api(), &o.api);
    session.post(r.job(2));
    EXPECT_EQ(r.order(), (std::vector<int>{1, 2})) << "under a hold a job runs at once";
    EXPECT_EQ(r.threadOf(2), std::this_thread::get_id());
    {
      InstrumentSession::Hold nested(session);
      session.post(r.job(3));
    }
    EXPECT_EQ(r.order(), (std::vector<int>{1, 2, 3}));
  }
  session.post(r.job(4));
  ASSERT_TRUE(eventually([&] { return session.idle(); }));
  EXPECT_EQ(r.order(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_NE(r.threadOf(4), std::this_thread::get_id()) << "after the hold the session's thread runs jobs again";
}

TEST(InstrumentSession, StopRunsWhatIsQueuedThenLaterJobsRunInPlace) {
  Offline o;
  InstrumentSession session(o.api, InstrumentSession::Mode::Threaded);
  Recorder r;
  session.post([](ApiSystem &) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
  session.post(r.job(1));
  // stop returns only after the queued job 1 has run. After that, post runs jobs on the caller's
  // thread.
  session.stop();
  EXPECT_EQ(r.order(), (std::vector<int>{1}));
  session.post(r.job(2));
  EXPECT_EQ(r.order(), (std::vector<int>{1, 2}));
  EXPECT_EQ(r.threadOf(2), std::this_thread::get_id());
}

TEST(InstrumentSession, InlineModeRunsEveryJobAtOnce) {
  Offline o;
  // Inline mode runs each job before post returns, with or without a hold.
  InstrumentSession session(o.api, InstrumentSession::Mode::Inline);
  Recorder r;
  session.post(r.job(1));
  EXPECT_EQ(r.order(), (std::vector<int>{1}));
  InstrumentSession::Hold hold(session);
  session.post(r.job(2));
  EXPECT_EQ(r.order(), (std::vector<int>{1, 2}));
}

// The instrument answers late (within the time-out): the session shows how
// long the transaction in progress has waited, and an interrupt ends that wait
// while the next transaction runs as usual.
TEST(InstrumentSession, AnInterruptEndsTheWaitInProgressAndNothingAfterIt) {
  kvsim::SimulatorOptions slow;
  // A 180 ms reply delay keeps the first transaction waiting past 20 ms. interrupt ends that wait
  // with a non-zero result and an EINTR-based port error, while the second transaction returns 0.
  slow.faults.delayMs = 180;
  kvtest::SimWorld w(slow);
  InstrumentSession session(w.api, InstrumentSession::Mode::Threaded);
  EXPECT_EQ(session.transactionWaitMs(), 0);

  std::atomic<std::int32_t> first{-1};
  std::atomic<std::int32_t> second{-1};
  const std::int32_t id = w.id;
  session.post([&first, id](ApiSystem &api) {
    bool offHook = false;
    first = kv::GetHookState(api, id, offHook);
  });
  ASSERT_TRUE(eventually([&] { return session.transactionWaitMs() > 20; }));
  session.interrupt();
  ASSERT_TRUE(eventually([&] { return session.idle(); }));
  EXPECT_NE(first.load(), 0);
  EXPECT_EQ(session.transactionWaitMs(), 0);

  session.post([&second, id](ApiSystem &api) {
    bool offHook = false;
    second = kv::GetHookState(api, id, offHook);
  });
  ASSERT_TRUE(eventually([&] { return session.idle(); }));
  EXPECT_EQ(second.load(), 0) << "the interrupt ended only the wait it was raised for";

  std::vector<std::int32_t> codes;
  // Reads errors for the device until GetNextError reports code 0, then looks for the EINTR port
  // code among them.
  for (;;) {
    std::int32_t code = 0;
    std::string text, detail;
    w.api.errors().GetNextError(id, code, text, detail);
    if (code == 0) {
      break;
    }
    codes.push_back(code);
  }
  EXPECT_NE(std::find(codes.begin(), codes.end(), kv::rc::PortErrorBase + EINTR), codes.end());
}

} // namespace
