/*
 * Connects to a network serial server and moves bytes over a non-blocking socket, with one
 * deadline covering the name lookup, the connection and, for rfc2217 addresses, the telnet
 * negotiation. Every wait is a poll() that also watches an optional interrupt descriptor, so a
 * readable interrupt ends it at once with EINTR. Lookups that need the name service run on a
 * detached thread, which shares a Lookup with the caller and wakes it through a pipe. On rfc2217
 * links, received bytes pass through the telnet state: plain data waits in pending_ for read(),
 * and replies go straight back. Each way the connection can be lost becomes EIO, worded to name
 * the server.
 */
#include "app/transport/posix/TcpLink.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;

// Keep-alive: an idle connection whose server has gone (switched off, cable
// pulled) ends after about 5 + 3 x 2 s; unanswered data gives up after 10 s.
constexpr int kKeepIdleS = 5;
constexpr int kKeepIntervalS = 2;
constexpr int kKeepCount = 3;
// Unsigned because TCP_USER_TIMEOUT takes an unsigned int in milliseconds.
constexpr unsigned kUserTimeoutMs = 10000;
// Answers to the server's negotiation are a few bytes; they never wait long.
constexpr int kReplyTimeoutMs = 1000;
// How much one recv() on an rfc2217 link takes before the bytes are filtered.
constexpr std::size_t kReceiveChunk = 4096;

// Clamped to 0..INT_MAX because poll() takes an int; a deadline already passed gives 0, which
// makes poll() only check.
int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT_MAX));
}

// A negative time-out means a deadline of now.
Clock::time_point deadlineIn(int timeoutMs) {
  return Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
}

// What waitFor() ended on. An interrupt wins over a ready descriptor.
enum class Waited { Ready, TimedOut, Interrupted };

// Sleeps in poll() until `fd` shows `events`, the interrupt is readable or
// the deadline passes.
Waited waitFor(int fd, short events, Clock::time_point deadline, int interruptFd, short *revents = nullptr) {
  for (;;) {
    pollfd p[2] = {{fd, events, 0}, {interruptFd, POLLIN, 0}};
    const int r = ::poll(p, interruptFd >= 0 ? 2 : 1, msLeft(deadline));
    if (r < 0 && errno == EINTR) {
      continue; // a signal; its handler makes the interrupt readable when it means to end the wait
    }
    // The interrupt is checked before the result count, so it ends the wait even when fd is ready
    // too.
    if (interruptFd >= 0 && (p[1].revents & POLLIN)) {
      return Waited::Interrupted;
    }
    if (r > 0) {
      if (revents != nullptr) {
        *revents = p[0].revents;
      }
      return Waited::Ready;
    }
    // A poll() that returns 0, or that fails with anything other than EINTR, is reported as a
    // time-out.
    return Waited::TimedOut;
  }
}

// The readable words of what a server sent, for a message: control bytes
// become blanks, runs of blanks one blank.
std::string printableText(std::string_view bytes) {
  // Output stops at 160 characters. For example, "\r\nPort busy\r\n" gives "Port busy": leading
  // control bytes add nothing to an empty result, the later ones collapse to one blank, and that
  // blank is trimmed.
  constexpr std::size_t kLongest = 160;
  std::string out;
  for (const char c : bytes) {
    const bool shown = c >= 0x20 && c < 0x7F;
    if (shown) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
    if (out.size() >= kLongest) {
      break;
    }
  }
  while (!out.empty() && out.back() == ' ') {
    out.pop_back();
  }
  return out;
}

// For example, 5000 gives "5 s", 2500 gives "2.5 s", and 1234 rounds to the nearest tenth, giving
// "1.2 s".
std::string secondsText(int ms) {
  if (ms % 1000 == 0) {
    return std::to_string(ms / 1000) + " s";
  }
  const int tenths = (ms + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

NetFailure interrupted(const NetAddress &address) {
  return {EINTR, "Interrupted: the wait for " + address.hostPort() + " was cancelled."};
}

// One name lookup. getaddrinfo() takes no time-out and cannot be interrupted,
// so it runs on a thread of its own; a wait that gives up leaves the thread
// to finish by itself, and whichever side lets go last frees the lookup.
struct Lookup {
  std::string host;
  std::string service;
  addrinfo hints{};
  // Stored with release ordering before the wake byte is written, and loaded with acquire ordering
  // by the waiter, so the waiter sees result and found as the thread left them.
  std::atomic<bool> done{false};
  int result = 0;
  int systemError = 0;
  addrinfo *found = nullptr;
  // The thread writes one byte to wake[1]; the waiter polls wake[0].
  int wake[2] = {-1, -1};

  // Runs when the last owner lets go, either the thread or the caller, so neither frees the
  // address list or the pipe while the other still uses it.
  ~Lookup() {
    if (found != nullptr) {
      ::freeaddrinfo(found);
    }
    for (int fd : wake) {
      if (fd >= 0) {
        ::close(fd);
      }
    }
  }
};

// Each outcome reads as "name not known"; only the reason in brackets differs.
std::string lookupFailureText(const Lookup &lookup) {
  switch (lookup.result) {
  case EAI_NONAME:
  case EAI_NODATA:
  case EAI_ADDRFAMILY:
  case EAI_FAIL:
    return lookup.host + ": name not known";
  case EAI_AGAIN:
    return lookup.host + ": name not known (the name service did not answer)";
  case EAI_SYSTEM:
    return lookup.host + ": name not known (" + std::strerror(lookup.systemError) + ")";
  default:
    return lookup.host + ": name not known (" + ::gai_strerror(lookup.result) + ")";
  }
}

// Returns a Lookup whose found list is not empty, or nullptr with failure filled in. The numeric
// attempt runs inline; only a real name starts a thread.
std::shared_ptr<Lookup> resolve(const NetAddress &address, Clock::time_point deadline, int interruptFd,
                                NetFailure &failure) {
  auto lookup = std::make_shared<Lookup>();
  lookup->host = address.host;
  lookup->service = std::to_string(address.port);
  lookup->hints.ai_family = AF_UNSPEC;
  lookup->hints.ai_socktype = SOCK_STREAM;
  lookup->hints.ai_protocol = IPPROTO_TCP;
  // An address written in numbers needs no name service, and no thread.
  lookup->hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
  if (::getaddrinfo(lookup->host.c_str(), lookup->service.c_str(), &lookup->hints, &lookup->found) == 0) {
    return lookup;
  }
  // Cleared so that the destructor does not free what the failed numeric attempt left there.
  lookup->found = nullptr;
  // Without AI_NUMERICHOST, the thread's call asks the name service.
  lookup->hints.ai_flags = AI_NUMERICSERV;
  if (::pipe2(lookup->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    failure = {errno, address.host + ": name not known (" + std::strerror(errno) + ")"};
    return nullptr;
  }
  try {
    // The lambda holds its own shared_ptr, so the Lookup outlives a caller that has already given
    // up.
    std::thread([lookup] {
      addrinfo *found = nullptr;
      lookup->result = ::getaddrinfo(lookup->host.c_str(), lookup->service.c_str(), &lookup->hints, &found);
      // Read only when result is EAI_SYSTEM.
      lookup->systemError = errno;
      lookup->found = found;
      lookup->done.store(true, std::memory_order_release);
      const char signal = 1;
      [[maybe_unused]] const ssize_t ignored = ::write(lookup->wake[1], &signal, 1);
    }).detach();
  } catch (const std::system_error &e) {
    failure = {EAGAIN, address.host + ": name not known (no thread for the lookup: " + e.what() + ")"};
    return nullptr;
  }
  // Kept for the time-out message, since the deadline itself does not say how long the wait was.
  const int timeoutMs = msLeft(deadline);
  switch (waitFor(lookup->wake[0], POLLIN, deadline, interruptFd)) {
  case Waited::Interrupted:
    failure = interrupted(address);
    return nullptr;
  case Waited::TimedOut:
    failure = {ENXIO, address.host + ": name not known (no answer from the name service within " +
                          secondsText(timeoutMs) + ")"};
    return nullptr;
  case Waited::Ready:
    break;
  }
  // A woken wait still checks done, result and the list before any address is used.
  if (!lookup->done.load(std::memory_order_acquire) || lookup->result != 0 || lookup->found == nullptr) {
    failure = {ENXIO, lookupFailureText(*lookup)};
    return nullptr;
  }
  return lookup;
}

// TCP_NODELAY sends short commands without waiting to batch them. The keep-alive and user time-out
// options bound how long a dead server goes unnoticed. Failures of these options are ignored.
void configureSocket(int fd) {
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleS, sizeof kKeepIdleS);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalS, sizeof kKeepIntervalS);
  ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepCount, sizeof kKeepCount);
  ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUserTimeoutMs, sizeof kUserTimeoutMs);
}

// Turns a connect() errno into words that name the server; the errno is kept as it is.
NetFailure connectFailure(int err, const NetAddress &address, int timeoutMs) {
  switch (err) {
  case ECONNREFUSED:
    return {err, "connection refused by " + address.hostPort()};
  case ETIMEDOUT:
    return {err, TcpLink::noAnswerText(address, timeoutMs)};
  case ENETUNREACH:
  case EHOSTUNREACH:
    return {err, address.hostPort() + " cannot be reached: " + std::strerror(err)};
  default:
    return {err, std::string(std::strerror(err)) + " (connecting to " + address.hostPort() + ")"};
  }
}

} // namespace

std::string TcpLink::closedText(const NetAddress &address) {
  return "connection closed by " + address.hostPort();
}

std::string TcpLink::noAnswerText(const NetAddress &address, int timeoutMs) {
  return "no answer from " + address.hostPort() + " within " + secondsText(timeoutMs);
}

// The telnet state exists only for rfc2217 addresses, and its presence picks the filtered path in
// write, read, waitReadable and settingsText.
TcpLink::TcpLink(int fd, NetAddress address) : fd_(fd), address_(std::move(address)) {
  if (address_.protocol == NetProtocol::Rfc2217) {
    telnet_.emplace();
  }
}

TcpLink::~TcpLink() {
  ::close(fd_);
}

// Tries each address until one connects, all under the one deadline. A time-out or interrupt on
// any address ends the whole open rather than moving on to the next address.
std::unique_ptr<TcpLink> TcpLink::open(const NetAddress &address, int timeoutMs, int interruptFd,
                                       NetFailure &failure) {
  const Clock::time_point deadline = deadlineIn(timeoutMs);
  const std::shared_ptr<Lookup> lookup = resolve(address, deadline, interruptFd, failure);
  if (!lookup) {
    return nullptr;
  }
  // When every address fails, the error of the last one tried is the one reported.
  int lastError = ECONNREFUSED;
  // Each address the name has (IPv6 and IPv4 for "localhost") in turn, all
  // within the one time-out.
  for (const addrinfo *ai = lookup->found; ai != nullptr; ai = ai->ai_next) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
      lastError = errno;
      continue;
    }
    // A non-blocking socket normally answers EINPROGRESS; the outcome then comes from SO_ERROR
    // once the socket is writable.
    int err = ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0 ? 0 : errno;
    if (err == EINPROGRESS || err == EINTR) {
      switch (waitFor(fd, POLLOUT, deadline, interruptFd)) {
      case Waited::Interrupted:
        ::close(fd);
        failure = interrupted(address);
        return nullptr;
      case Waited::TimedOut:
        ::close(fd);
        failure = connectFailure(ETIMEDOUT, address, timeoutMs);
        return nullptr;
      case Waited::Ready: {
        socklen_t length = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &length) != 0) {
          err = errno;
        }
        break;
      }
      }
    }
    if (err != 0) {
      ::close(fd);
      lastError = err;
      continue;
    }
    configureSocket(fd);
    std::unique_ptr<TcpLink> link(new TcpLink(fd, address));
    // The negotiation gets only the time left. On failure, link's destructor closes the socket.
    if (link->telnet_ && !link->negotiate(msLeft(deadline), interruptFd, failure)) {
      if (failure.err == ETIMEDOUT) {
        failure.text = noAnswerText(address, timeoutMs) + ": the server did not negotiate the serial settings "
                       "(RFC 2217); for a raw TCP port write tcp://" + address.hostPort();
      }
      return nullptr;
    }
    return link;
  }
  failure = connectFailure(lastError, address, timeoutMs);
  return nullptr;
}

// Sends the opening offers, then reads until the telnet state has settled. Plain data that arrives
// meanwhile stays in pending_ for later reads.
bool TcpLink::negotiate(int timeoutMs, int interruptFd, NetFailure &failure) {
  const Clock::time_point deadline = deadlineIn(timeoutMs);
  if (!sendRaw(telnet_->opening(), deadline, interruptFd, failure)) {
    return false;
  }
  while (!telnet_->settled()) {
    switch (waitFor(fd_, POLLIN, deadline, interruptFd)) {
    case Waited::Interrupted:
      failure = interrupted(address_);
      return false;
    case Waited::TimedOut:
      failure = {ETIMEDOUT, noAnswerText(address_, timeoutMs)};
      return false;
    case Waited::Ready:
      // The server ending the link during negotiation fails it even when data is still pending,
      // because the link was never ready.
      if (!receiveFiltered(failure) || endSeen_) {
        // A server that cannot serve (its serial port busy or missing) may say why before it closes.
        if (endSeen_) {
          failure = lost(0);
        }
        // pending_ holds any plain text the server sent, which often says why it refused.
        if (const std::string said = printableText(pending_); !said.empty()) {
          failure.text += ", saying \"" + said + "\"";
        }
        return false;
      }
      break;
    }
  }
  return true;
}

// Every cause maps to EIO, so the transport handles a lost server as it handles an unplugged
// adapter; only the words differ. 0 stands for an orderly close.
NetFailure TcpLink::lost(int err) const {
  switch (err) {
  case 0:
  case EPIPE:
    return {EIO, closedText(address_)};
  case ECONNRESET:
    return {EIO, "connection reset by " + address_.hostPort()};
  case ETIMEDOUT:
    return {EIO, "connection to " + address_.hostPort() + " given up: the server stopped answering"};
  default:
    return {EIO, "connection to " + address_.hostPort() + " lost: " + std::strerror(err)};
  }
}

// On rfc2217 links the bytes go through the telnet encoder before sending.
bool TcpLink::write(std::string_view bytes, int timeoutMs, int interruptFd, NetFailure &failure) {
  const Clock::time_point deadline = deadlineIn(timeoutMs);
  if (telnet_) {
    return sendRaw(telnet_->encode(bytes), deadline, interruptFd, failure);
  }
  return sendRaw(bytes, deadline, interruptFd, failure);
}

// MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE. Partial sends advance
// the view, and waits resume until the deadline.
bool TcpLink::sendRaw(std::string_view bytes, std::chrono::steady_clock::time_point deadline, int interruptFd,
                      NetFailure &failure) {
  // Kept only for the time-out message.
  const int timeoutMs = msLeft(deadline);
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    // A send of 0 bytes is treated like a full buffer: wait, then try again.
    const int err = n < 0 ? errno : EAGAIN;
    if (err == EINTR) {
      continue;
    }
    if (err != EAGAIN && err != EWOULDBLOCK) {
      failure = lost(err);
      return false;
    }
    switch (waitFor(fd_, POLLOUT, deadline, interruptFd)) {
    case Waited::Interrupted:
      failure = interrupted(address_);
      return false;
    case Waited::TimedOut:
      failure = {ETIMEDOUT, address_.hostPort() + " did not take the data within " + secondsText(timeoutMs)};
      return false;
    case Waited::Ready:
      break; // the next send() takes the bytes or names the failure
    }
  }
  return true;
}

// Drains the socket into the telnet filter. Returns false only with failure set; an end met while
// data is still unread sets endSeen_ and returns true.
bool TcpLink::receiveFiltered(NetFailure &failure) {
  // Fully consumed data is dropped, so pending_ does not grow across reads.
  if (pendingAt_ == pending_.size()) {
    pending_.clear();
    pendingAt_ = 0;
  }
  // Everything that waits, so that data behind the negotiation is not left
  // for a later wait, then the answers to the negotiation in one piece.
  char chunk[kReceiveChunk];
  std::string reply;
  int err = EAGAIN;
  for (;;) {
    const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
      // Splits the received bytes into plain data, appended to pending_, and negotiation answers,
      // appended to reply.
      telnet_->receive(std::string_view(chunk, static_cast<std::size_t>(n)), pending_, reply);
      continue;
    }
    err = n == 0 ? 0 : errno;
    if (err != EINTR) {
      break;
    }
  }
  // recv() returned 0 (an orderly close) or a real error.
  const bool ended = err != EAGAIN && err != EWOULDBLOCK;
  // Replies get their own short deadline and ignore the interrupt, so a pending Ctrl-C cannot
  // leave the server waiting halfway through a negotiation. Nothing is sent once the link has
  // ended.
  if (!reply.empty() && !ended && !sendRaw(reply, deadlineIn(kReplyTimeoutMs), -1, failure)) {
    return false;
  }
  if (!ended) {
    return true;
  }
  // The data before the end is read first; the end stays to be met by the next read.
  if (pendingAt_ < pending_.size()) {
    endSeen_ = true;
    return true;
  }
  failure = lost(err);
  return false;
}

// A true result with count 0 means nothing waits. A raw link reads the socket directly; an rfc2217
// link refills pending_ only once it is used up.
bool TcpLink::read(std::uint8_t *dest, std::size_t room, std::size_t &count, NetFailure &failure) {
  count = 0;
  // With no room, the socket is not touched.
  if (room == 0) {
    return true;
  }
  if (!telnet_) {
    for (;;) {
      const ssize_t n = ::recv(fd_, dest, room, MSG_DONTWAIT);
      if (n > 0) {
        count = static_cast<std::size_t>(n);
        return true;
      }
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        return true;
      }
      failure = lost(n == 0 ? 0 : errno);
      return false;
    }
  }
  if (pendingAt_ == pending_.size() && !receiveFiltered(failure)) {
    return false;
  }
  count = std::min(room, pending_.size() - pendingAt_);
  std::memcpy(dest, pending_.data() + pendingAt_, count);
  pendingAt_ += count;
  return true;
}

// Buffered data counts as readable without a poll. An interrupt also returns true, so the read
// that follows reports it.
bool TcpLink::waitReadable(int timeoutMs, int interruptFd) {
  if (pendingAt_ < pending_.size()) {
    return true;
  }
  return waitFor(fd_, POLLIN, deadlineIn(timeoutMs), interruptFd) != Waited::TimedOut;
}

bool TcpLink::endedByServer() const {
  // POLLRDHUP reports the server shutting down its side even while unread bytes remain in the
  // socket.
  pollfd p{fd_, POLLRDHUP, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Gives the settings the telnet state confirmed, or a fixed text when the server confirmed none.
std::string TcpLink::settingsText() const {
  if (!telnet_) {
    return "raw TCP";
  }
  const std::string confirmed = telnet_->settingsText();
  return confirmed.empty() ? "RFC 2217, the server's settings" : confirmed;
}

} // namespace kv
