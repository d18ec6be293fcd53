#pragma once
// A tiny raw serial client for the simulator tests: opens the pseudo-terminal
// like a host would, writes frame text, reads whole frames back. Written here
// on purpose, apart from the host's own protocol code.

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace simtest {

// Generous: the tests must pass on a loaded two-core machine.
inline constexpr int kReplyTimeoutMs = 5000;

class SimClient {
public:
  explicit SimClient(const std::string &path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ >= 0) {
      termios tio{};
      ::tcgetattr(fd_, &tio);
      ::cfmakeraw(&tio);
      tio.c_cc[VMIN] = 0;
      tio.c_cc[VTIME] = 0;
      ::tcsetattr(fd_, TCSANOW, &tio);
    }
  }
  ~SimClient() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  SimClient(const SimClient &) = delete;
  SimClient &operator=(const SimClient &) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // As a host opens its port: nobody else may open the terminal meanwhile.
  void makeExclusive() { ::ioctl(fd_, TIOCEXCL); }

  void send(const std::string &text) { writeAll(text + "\r"); }

  void writeAll(const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        gone_ = true;
        return;
      } else {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 100);
      }
    }
  }

  // The next frame: text up to and including its CR, or a whole binary frame
  // (marker, ESC, length, checksum, block). Empty on time-out.
  std::string nextFrame(int timeoutMs = kReplyTimeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (const auto n = completeFrameLength(); n > 0) {
        std::string frame = buffer_.substr(0, n);
        buffer_.erase(0, n);
        return frame;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (left <= 0)
        return {};
      if (!fill(static_cast<int>(left)))
        return {};
    }
  }

  // Sends a frame and returns the next text frame that starts with "$",
  // skipping asynchronous ones.
  std::string ask(const std::string &text, int timeoutMs = kReplyTimeoutMs) {
    send(text);
    for (;;) {
      std::string f = nextFrame(timeoutMs);
      if (f.empty() || f[0] == '$')
        return f;
    }
  }

  // Everything that arrives within the time (for checking that nothing comes).
  std::string drain(int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
              .count();
      if (left <= 0 || !fill(static_cast<int>(left)))
        break;
    }
    std::string all;
    all.swap(buffer_);
    return all;
  }

  // Returns false on time-out or when the port is gone.
  bool fill(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    const int rc = ::poll(&p, 1, timeoutMs);
    if (rc <= 0)
      return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      gone_ = true;
      if (!(p.revents & POLLIN))
        return false;
    }
    char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) {
      gone_ = n == 0 || errno == EIO;
      return !gone_;
    }
    buffer_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  bool portGone() const { return gone_; }

private:
  std::size_t completeFrameLength() const {
    if (buffer_.size() >= 2 && (buffer_[0] == '$' || buffer_[0] == '!') && buffer_[1] == '\x1b') {
      if (buffer_.size() < 8)
        return 0;
      const std::size_t len =
          static_cast<unsigned char>(buffer_[2]) | (static_cast<unsigned char>(buffer_[3]) << 8);
      return buffer_.size() >= 8 + len ? 8 + len : 0;
    }
    const auto cr = buffer_.find('\r');
    return cr == std::string::npos ? 0 : cr + 1;
  }

  int fd_ = -1;
  std::string buffer_;
  bool gone_ = false;
};

// The text form a host writes for a string parameter.
inline std::string quoted(const std::string &text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out = "'";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 || c == ':' || c == ',' || c == ')' || c == '%') {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

} // namespace simtest
