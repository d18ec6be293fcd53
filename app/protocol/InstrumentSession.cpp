/*
 * Runs jobs against the ApiSystem one at a time, either on a worker thread or inline once stopped
 * or under a Hold. post queues a job under mutex_ and wakes the worker through wake_; run takes
 * jobs in order, marks busy_, times them in jobStartMs_ and signals changed_ after each. A Hold
 * queues a parking job keyed by a ticket: its constructor waits on changed_ until the worker
 * reports that ticket parked, and its destructor frees the worker by publishing releasedTicket_.
 * interrupt raises the descriptor the transport waits on, and the worker clears it between jobs.
 */
#include "app/protocol/InstrumentSession.h"

#include "app/protocol/modApiSystem.h"

namespace kv {

InstrumentSession::InstrumentSession(ApiSystem &api, Mode mode) : api_(api), mode_(mode) {
  // The transport's waits watch this descriptor, so interrupt() can end them; the destructor
  // detaches it only after stop() has joined the worker.
  api_.transport().setInterruptDescriptor(interrupt_.handle());
  api_.setTransactionWatch(&transactionStartMs_);
  if (mode_ == Mode::Threaded) {
    worker_ = std::thread([this] { run(); });
  } else {
    stopped_ = true;
  }
}

InstrumentSession::~InstrumentSession() {
  stop();
  api_.setTransactionWatch(nullptr);
  api_.transport().setInterruptDescriptor(kNoInterrupt);
}

void InstrumentSession::post(Job job) {
  ++posted_;
  // stopped_ and holdDepth_ are read without the lock because post is called only from the owner's
  // thread.
  if (stopped_ || holdDepth_ > 0) {
    job(api_);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void InstrumentSession::interrupt() {
  {
    std::lock_guard lock(mutex_);
    interruptRaised_ = true;
  }
  interrupt_.raise();
  wake_.notify_one();
}

void InstrumentSession::stop() {
  if (stopped_) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  // run returns only once the queue is empty and stopping_ is set, so join waits for every job
  // already queued.
  worker_.join();
  stopped_ = true;
}

bool InstrumentSession::idle() const {
  std::lock_guard lock(mutex_);
  return queue_.empty() && !busy_;
}

namespace {

std::int64_t elapsedSince(const Clock &clock, std::int64_t startMs) {
  // A start of -1 means nothing is in progress; a tick count below the start yields 0 instead of a
  // negative time.
  if (startMs < 0) {
    return 0;
  }
  const std::int64_t elapsed = clock.tickMs() - startMs;
  return elapsed > 0 ? elapsed : 0;
}

} // namespace

std::int64_t InstrumentSession::transactionWaitMs() const {
  return elapsedSince(api_.clock(), transactionStartMs_.load());
}

std::int64_t InstrumentSession::jobRunningMs() const { return elapsedSince(api_.clock(), jobStartMs_.load()); }

void InstrumentSession::clearInterruptLocked() {
  if (interruptRaised_) {
    interrupt_.clear();
    interruptRaised_ = false;
  }
}

void InstrumentSession::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || interruptRaised_ || !queue_.empty(); });
    // A raise met between jobs was for a wait that has ended already.
    clearInterruptLocked();
    if (queue_.empty()) {
      if (stopping_) {
        return;
      }
      continue;
    }
    Job job = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    // The lock is released while the job runs, so post, interrupt and idle can go ahead meanwhile.
    lock.unlock();
    jobStartMs_.store(api_.clock().tickMs());
    job(api_);
    jobStartMs_.store(-1);
    lock.lock();
    busy_ = false;
    // A raise that came during the job was meant for it; clearing it keeps it from ending the next
    // job's wait.
    clearInterruptLocked();
    changed_.notify_all();
  }
}

InstrumentSession::Hold::Hold(InstrumentSession &session) : session_(session) {
  if (session_.stopped_ || session_.holdDepth_ > 0) {
    ++session_.holdDepth_;
    return;
  }
  std::unique_lock lock(session_.mutex_);
  // Only the outermost hold draws a ticket; nested holds keep ticket_ at 0, and the destructor
  // uses that to skip the release.
  ticket_ = ++session_.nextTicket_;
  // The worker reaches this job once everything posted earlier has run, and
  // stays in it until this hold ends.
  session_.queue_.push_back([s = &session_, ticket = ticket_](ApiSystem &) {
    // Lent to the window's thread: the session itself waits for nothing.
    s->jobStartMs_.store(-1);
    std::unique_lock parked(s->mutex_);
    s->parkedTicket_ = ticket;
    s->changed_.notify_all();
    s->changed_.wait(parked, [s, ticket] { return s->releasedTicket_ >= ticket; });
  });
  session_.wake_.notify_one();
  // The worker parks only after every job queued before this one has run, so the holder then has
  // the connection alone.
  session_.changed_.wait(lock, [this] { return session_.parkedTicket_ == ticket_; });
  ++session_.holdDepth_;
}

InstrumentSession::Hold::~Hold() {
  --session_.holdDepth_;
  if (ticket_ == 0) {
    return;
  }
  {
    std::lock_guard lock(session_.mutex_);
    // The parked job waits until releasedTicket_ reaches its ticket, after which the worker goes
    // on to the next queued job.
    session_.releasedTicket_ = ticket_;
  }
  session_.changed_.notify_all();
}

} // namespace kv
