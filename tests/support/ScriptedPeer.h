// A small scripted instrument on the master side of a pseudo-terminal: a
// thread reads the command frames the host writes to the slave side and
// answers each from a handler. The host reaches it through the real serial
// transport (map a port number to slavePath()).
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kvtest {

class ScriptedPeer {
public:
  // Gets one frame (without its CR), returns the bytes to answer with ("" = silence).
  using Handler = std::function<std::string(const std::string &frame)>;

  ScriptedPeer() {
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
      return;
    }
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::close(slave);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    path_ = name;
    thread_ = std::thread([this] { run(); });
  }
  ~ScriptedPeer() {
    stop_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
    if (master_ >= 0) {
      ::close(master_);
    }
  }
  ScriptedPeer(const ScriptedPeer &) = delete;
  ScriptedPeer &operator=(const ScriptedPeer &) = delete;

  const std::string &slavePath() const { return path_; }

  void setHandler(Handler h) {
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(h);
  }
  // Bytes sent unasked (asynchronous frames, raw text).
  void send(const std::string &bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    writeAll(bytes);
  }
  std::vector<std::string> frames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_;
  }

  // The frame ID of a frame ("?1:@7" -> "7"), or "".
  static std::string frameId(const std::string &frame) {
    const std::size_t at = frame.rfind('@');
    return at == std::string::npos ? std::string() : frame.substr(at + 1);
  }
  static std::vector<std::string> commands(const std::string &frame) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
      const std::size_t at = frame.find(':', start);
      out.push_back(frame.substr(start, at - start));
      if (at == std::string::npos) {
        return out;
      }
      start = at + 1;
    }
  }

  // An instrument that answers every command well: the identity for GET 1,
  // the register number for other GETs, OK for SET, 0 for DO, and the frame ID.
  static std::string wellBehaved(const std::string &frame) {
    std::string reply = "$";
    for (const std::string &c : commands(frame)) {
      if (reply.size() > 1) {
        reply += ':';
      }
      if (c == "?1") {
        reply += "'KV-5220,'SN0042,x5220,x10203,x1,xABCDEF";
      } else if (!c.empty() && c[0] == '?') {
        reply += c.substr(1);
      } else if (!c.empty() && c[0] == '>') {
        reply += "*OK";
      } else if (!c.empty() && c[0] == '#') {
        reply += "0";
      } else if (!c.empty() && c[0] == '@') {
        reply += c.substr(1) + ",0";
      }
    }
    return reply + "\r";
  }

private:
  void writeAll(const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        pollfd p{master_, POLLOUT, 0};
        ::poll(&p, 1, 50);
      } else {
        return;
      }
    }
  }

  void run() {
    std::string pending;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      const int r = ::poll(&p, 1, 20);
      if (r <= 0) {
        continue;
      }
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) {
        // No slave open (the host closed its port): wait for the next opening.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      pending.append(buf, static_cast<std::size_t>(n));
      std::size_t cr;
      while ((cr = pending.find('\r')) != std::string::npos) {
        const std::string frame = pending.substr(0, cr);
        pending.erase(0, cr + 1);
        std::lock_guard<std::mutex> lock(mutex_);
        frames_.push_back(frame);
        if (handler_) {
          writeAll(handler_(frame));
        }
      }
    }
  }

  int master_ = -1;
  std::string path_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  Handler handler_ = wellBehaved;
  std::vector<std::string> frames_;
};

} // namespace kvtest
