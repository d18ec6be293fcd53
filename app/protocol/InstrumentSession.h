// The instrument session: the one thread that talks to the instrument while
// the window is up. Jobs run on it one at a time, in the order they were
// posted, so the wire sees exactly the order a single thread would give it
// (a refresh tick is one job, a user's commit another, never one inside the
// other). The window's thread only posts jobs and shows what they return; a
// rare operation that must hold the instrument for a while (a settings load,
// a firmware update, the debug window) takes a Hold instead, which parks the
// session between two jobs and lends its connection to the calling thread.
#pragma once

#include "app/transport/WaitInterrupt.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kv {

class ApiSystem;

class InstrumentSession {
public:
  using Job = std::function<void(ApiSystem &api)>;
  // Inline runs every job at once on the posting thread (the command-line
  // tool and tests that need no thread).
  enum class Mode { Threaded, Inline };

  InstrumentSession(ApiSystem &api, Mode mode);
  ~InstrumentSession();
  InstrumentSession(const InstrumentSession &) = delete;
  InstrumentSession &operator=(const InstrumentSession &) = delete;

  // Queues a job behind every job posted before it. Under a Hold, or once the
  // session has stopped, the job runs at once on the calling thread, which is
  // then the only one using the connection: its place in the order is kept.
  void post(Job job);

  // Exclusive use of the connection on the owner's thread, after every job
  // posted before it has run. Holds nest. The owner's thread waits for the job
  // in progress, so a Hold is for operations the user started and waits for.
  class Hold {
  public:
    explicit Hold(InstrumentSession &session);
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
    ApiSystem &api() { return session_.api_; }

  private:
    InstrumentSession &session_;
    std::uint64_t ticket_ = 0; // 0: nested (or no thread to park)
  };

  // Ends the wait of the job in progress at once (its transactions fail as
  // interrupted); jobs after it run normally. Safe from any thread.
  void interrupt();
  // Runs what is queued, then ends the thread. Later posts run inline.
  void stop();

  // Nothing queued and nothing running.
  bool idle() const;
  // How long the transaction in progress has waited so far, in ms; 0 when
  // none is in progress. Safe from any thread.
  std::int64_t transactionWaitMs() const;
  // How long the job in progress has run so far, in ms (a tick of ~18
  // transactions against an instrument that answers late runs for seconds);
  // 0 when the session is idle or lent to a Hold. Safe from any thread.
  std::int64_t jobRunningMs() const;
  bool isThreaded() const { return mode_ == Mode::Threaded; }
  // Jobs posted so far (owner's thread): a result read before this count
  // moved may not show what a later job changed.
  std::uint64_t postedCount() const { return posted_; }

private:
  void run();
  void clearInterruptLocked();

  ApiSystem &api_;
  const Mode mode_;
  WaitInterrupt interrupt_;
  std::atomic<std::int64_t> transactionStartMs_{-1};
  std::atomic<std::int64_t> jobStartMs_{-1};

  mutable std::mutex mutex_;
  std::condition_variable wake_;    // the worker: a job, a stop or an interrupt
  std::condition_variable changed_; // holders and the parked worker
  std::deque<Job> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  bool interruptRaised_ = false;
  // Each outermost hold parks the worker in a job of its own, matched by ticket.
  std::uint64_t nextTicket_ = 0;
  std::uint64_t parkedTicket_ = 0;
  std::uint64_t releasedTicket_ = 0;

  // Owner's thread only.
  int holdDepth_ = 0;
  std::uint64_t posted_ = 0;
  bool stopped_ = false;
  std::thread worker_;
};

} // namespace kv
