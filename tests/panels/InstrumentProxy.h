// A pseudo-terminal between the program and the simulated instrument that
// passes every byte on and can change chosen replies on their way back: an
// instrument that reports what the simulated one never would (a feed-resistor
// selection of 32, an output code of 3) or whose read of one register fails.
// The program still talks through real termios on both sides.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kvtest {

class InstrumentProxy {
public:
  // Given a command as the program sent it ("?44") and the instrument's reply
  // to it ("3,700"), the reply to pass on instead, or nothing to keep it.
  using Rewrite = std::function<std::optional<std::string>(const std::string &command, const std::string &reply)>;

  InstrumentProxy() = default;
  ~InstrumentProxy() { stop(); }
  InstrumentProxy(const InstrumentProxy &) = delete;
  InstrumentProxy &operator=(const InstrumentProxy &) = delete;

  // Opens the program's side (slavePath()) and the instrument's device node.
  bool start(const std::string &instrumentPath, std::string *error) {
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
      *error = "no pseudo-terminal for the proxy";
      return false;
    }
    slavePath_ = name;
    // Raw until the program sets its own terminal settings; the program opens
    // the slave itself, so it is not kept open here.
    makeRaw(slave);
    ::close(slave);
    instrument_ = ::open(instrumentPath.c_str(), O_RDWR | O_NOCTTY);
    if (instrument_ < 0) {
      *error = "cannot open " + instrumentPath;
      return false;
    }
    makeRaw(instrument_);
    running_ = true;
    thread_ = std::thread([this] { loop(); });
    return true;
  }

  void stop() {
    running_ = false;
    if (thread_.joinable()) {
      thread_.join();
    }
    for (int *fd : {&master_, &instrument_}) {
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
    }
  }

  const std::string &slavePath() const { return slavePath_; }

  void setRewrite(Rewrite rewrite) {
    std::lock_guard<std::mutex> lock(mutex_);
    rewrite_ = std::move(rewrite);
  }

private:
  static void makeRaw(int fd) {
    termios raw{};
    ::tcgetattr(fd, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
  }

  void loop() {
    std::string fromHost, fromInstrument;
    char buffer[4096];
    while (running_) {
      pollfd fds[2] = {{master_, POLLIN, 0}, {instrument_, POLLIN, 0}};
      if (::poll(fds, 2, 20) <= 0) {
        continue;
      }
      if (!(fds[0].revents & POLLIN) && !(fds[1].revents & POLLIN)) {
        ::usleep(2000); // the program's side is closed: nothing to read until it opens
        continue;
      }
      if (fds[0].revents & POLLIN) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
          fromHost.append(buffer, static_cast<std::size_t>(n));
          forwardFrames(fromHost);
        }
      }
      if (fds[1].revents & POLLIN) {
        const ssize_t n = ::read(instrument_, buffer, sizeof buffer);
        if (n > 0) {
          fromInstrument.append(buffer, static_cast<std::size_t>(n));
          returnFrames(fromInstrument);
        }
      }
    }
  }

  static std::vector<std::string> split(const std::string &text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
      const std::size_t colon = text.find(':', start);
      parts.push_back(text.substr(start, colon - start));
      if (colon == std::string::npos) {
        return parts;
      }
      start = colon + 1;
    }
  }

  static void writeAll(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        return;
      }
      done += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
  }

  // Whole command frames go on; their commands wait for the reply frame.
  void forwardFrames(std::string &buffer) {
    std::size_t end = 0;
    while ((end = buffer.find('\r')) != std::string::npos) {
      const std::string frame = buffer.substr(0, end);
      pending_.push_back(split(frame));
      writeAll(instrument_, frame + '\r');
      buffer.erase(0, end + 1);
    }
  }

  // Binary blocks and asynchronous frames pass as they are; a reply frame
  // ("$") is matched command by command with the oldest frame sent.
  void returnFrames(std::string &buffer) {
    while (!buffer.empty()) {
      if (buffer.size() >= 2 && (buffer[0] == '$' || buffer[0] == '!') && buffer[1] == '\x1B') {
        if (buffer.size() < 8) {
          return;
        }
        const std::size_t length = static_cast<unsigned char>(buffer[2]) | (static_cast<unsigned char>(buffer[3]) << 8);
        if (buffer.size() < 8 + length) {
          return;
        }
        writeAll(master_, buffer.substr(0, 8 + length));
        buffer.erase(0, 8 + length);
        continue;
      }
      const std::size_t end = buffer.find('\r');
      if (end == std::string::npos) {
        return;
      }
      std::string frame = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      if (!frame.empty() && frame[0] == '$' && !pending_.empty()) {
        const std::vector<std::string> commands = pending_.front();
        pending_.pop_front();
        std::vector<std::string> replies = split(frame.substr(1));
        Rewrite rewrite;
        {
          std::lock_guard<std::mutex> lock(mutex_);
          rewrite = rewrite_;
        }
        if (rewrite) {
          for (std::size_t i = 0; i < replies.size() && i < commands.size(); ++i) {
            if (auto changed = rewrite(commands[i], replies[i])) {
              replies[i] = *changed;
            }
          }
        }
        frame = "$";
        for (std::size_t i = 0; i < replies.size(); ++i) {
          frame += (i ? ":" : "") + replies[i];
        }
      }
      writeAll(master_, frame + '\r');
    }
  }

  int master_ = -1;
  int instrument_ = -1;
  std::string slavePath_;
  std::atomic<bool> running_{false};
  std::thread thread_;
  std::deque<std::vector<std::string>> pending_;
  std::mutex mutex_;
  Rewrite rewrite_;
};

} // namespace kvtest
