// One connection to a network serial server over a non-blocking TCP socket:
// the name looked up and the connection made within a time-out, Nagle's delay
// off (a frame goes out at once), keep-alive on, and every wait a poll() that
// an interrupt descriptor ends at once, as the serial port's waits are. With
// RFC 2217 the bytes pass through the Telnet filter both ways.
//
// Failures come back as an errno value and a text in plain words naming the
// server. A connection that ends (closed or reset by the server, or given up
// by the system) is EIO, as a serial adapter that went away is.
#pragma once

#include "app/transport/NetAddress.h"
#include "app/transport/TelnetFilter.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

struct NetFailure {
  int err = 0;      // an errno value
  std::string text; // the cause in plain words
};

class TcpLink {
public:
  // Looks the host up and connects, all within timeoutMs, then (RFC 2217)
  // negotiates the line settings within what is left of it. nullptr with
  // `failure` filled when that fails; interruptFd (-1: none) readable ends
  // every wait at once with EINTR.
  static std::unique_ptr<TcpLink> open(const NetAddress &address, int timeoutMs, int interruptFd,
                                       NetFailure &failure);
  ~TcpLink();
  TcpLink(const TcpLink &) = delete;
  TcpLink &operator=(const TcpLink &) = delete;

  // Sends all of `bytes` (escaped for Telnet), waiting at most timeoutMs for
  // the connection to take them.
  bool write(std::string_view bytes, int timeoutMs, int interruptFd, NetFailure &failure);
  // Copies at most `room` bytes of serial data that wait; count 0 when none.
  bool read(std::uint8_t *dest, std::size_t room, std::size_t &count, NetFailure &failure);
  // Sleeps until serial data (or news of the connection) waits, the interrupt
  // is readable, or timeoutMs passes. True when a read is worth trying.
  bool waitReadable(int timeoutMs, int interruptFd);
  // Whether the server has ended the connection, asked without reading.
  bool endedByServer() const;

  // The line settings the server confirmed ("115200,n,8,1"); for raw TCP the
  // server keeps its own, and the text says so.
  std::string settingsText() const;
  const NetAddress &address() const { return address_; }

  // The words for an ended connection and for a wait that ran out.
  static std::string closedText(const NetAddress &address);
  static std::string noAnswerText(const NetAddress &address, int timeoutMs);

private:
  TcpLink(int fd, NetAddress address);
  bool negotiate(int timeoutMs, int interruptFd, NetFailure &failure);
  bool sendRaw(std::string_view bytes, std::chrono::steady_clock::time_point deadline, int interruptFd,
               NetFailure &failure);
  // Takes everything that waits through the filter; false on a failure or the end.
  bool receiveFiltered(NetFailure &failure);
  NetFailure lost(int err) const;

  int fd_;
  NetAddress address_;
  std::optional<TelnetFilter> telnet_;
  std::string pending_; // serial data taken out of Telnet, not yet read
  std::size_t pendingAt_ = 0;
  bool endSeen_ = false; // the server's end came behind the data still pending
};

} // namespace kv
