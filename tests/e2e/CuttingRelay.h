// A raw TCP serial server of the test's own on 127.0.0.1 in front of the
// simulated instrument's pseudo-terminal: it passes the bytes both ways, one
// connection at a time, and when told, ends the connection in the middle of
// the next frame the instrument sends (half of it passed on, the rest
// dropped), as a server that crashes or loses its network would.
#pragma once

#include "support/Ser2netBridge.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

namespace kvtest {

class CuttingRelay {
public:
  explicit CuttingRelay(std::string devicePath) : devicePath_(std::move(devicePath)) {
    if (::pipe2(stop_, O_CLOEXEC) != 0) {
      stop_[0] = stop_[1] = -1;
    }
    thread_ = std::thread([this] { run(); });
  }
  ~CuttingRelay() {
    [[maybe_unused]] const ssize_t n = ::write(stop_[1], "x", 1);
    thread_.join();
    ::close(stop_[0]);
    ::close(stop_[1]);
  }
  CuttingRelay(const CuttingRelay &) = delete;
  CuttingRelay &operator=(const CuttingRelay &) = delete;

  std::string address() const { return listener_.address(); }
  void cutInNextFrame() { cutArmed_ = true; }
  bool hasCut() const { return cuts_.load() > 0; }
  int connections() const { return connections_.load(); }

private:
  // Waits for one of the descriptors (or the stop); the index, or -1 on stop.
  int waitFor(std::initializer_list<int> fds) {
    pollfd p[3] = {{stop_[0], POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLIN, 0}};
    std::size_t n = 1;
    for (int fd : fds) {
      p[n++].fd = fd;
    }
    if (::poll(p, n, -1) <= 0 || (p[0].revents & POLLIN)) {
      return -1;
    }
    for (std::size_t i = 1; i < n; ++i) {
      if (p[i].revents != 0) {
        return static_cast<int>(i - 1);
      }
    }
    return -1;
  }

  int openDevice() const {
    const int fd = ::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios tio{};
    if (fd >= 0 && ::tcgetattr(fd, &tio) == 0) {
      ::cfmakeraw(&tio);
      tio.c_cc[VMIN] = 0;
      tio.c_cc[VTIME] = 0;
      ::tcsetattr(fd, TCSANOW, &tio);
    }
    return fd;
  }

  void run() {
    for (;;) {
      if (waitFor({listener_.descriptor()}) != 0) {
        return;
      }
      const int client = listener_.accept(0);
      const int device = openDevice();
      if (client < 0 || device < 0) {
        continue;
      }
      ++connections_;
      if (!relay(client, device)) {
        ::close(device);
        return;
      }
      ::close(device);
    }
  }

  // Passes bytes until the client leaves or the cut; false on stop.
  bool relay(int client, int device) {
    char buf[4096];
    for (;;) {
      const int ready = waitFor({client, device});
      if (ready < 0) {
        return false;
      }
      if (ready == 0) {
        const ssize_t n = ::read(client, buf, sizeof buf);
        if (n <= 0) {
          return true;
        }
        writeAll(device, std::string(buf, static_cast<std::size_t>(n)));
        continue;
      }
      const ssize_t n = ::read(device, buf, sizeof buf);
      if (n < 0 && errno == EAGAIN) {
        continue;
      }
      if (n <= 0) {
        ::shutdown(client, SHUT_RDWR); // the instrument went away: so does the connection
        return true;
      }
      std::string bytes(buf, static_cast<std::size_t>(n));
      if (cutArmed_.exchange(false)) {
        // At least the first byte, never the frame's end.
        const std::size_t end = std::min(bytes.find('\r'), bytes.size());
        const std::size_t half = std::max<std::size_t>(1, std::min(bytes.size() / 2, end));
        writeAll(client, bytes.substr(0, std::min(half, bytes.size() - 1)));
        ::shutdown(client, SHUT_RDWR);
        ++cuts_;
        return true;
      }
      writeAll(client, bytes);
    }
  }

  LoopbackListener listener_;
  std::string devicePath_;
  int stop_[2] = {-1, -1};
  std::atomic<bool> cutArmed_{false};
  std::atomic<int> cuts_{0};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

} // namespace kvtest
