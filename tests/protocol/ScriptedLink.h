// Test doubles for the protocol layer: a clock the test moves, and a byte link
// that delivers scripted chunks of bytes at scripted times. Waiting on the link
// moves the clock instead of sleeping, so time-outs are exact and instant.
#pragma once

#include "app/protocol/ProtocolLink.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace kvtest {

class FakeClock : public kv::Clock {
public:
  std::int64_t tickMs() const override { return now; }
  kv::UtcTime utcNow() const override { return kv::UtcTime{2026, 12, 0, 13, 8, 0, 0, 0}; }
  std::int64_t now = 1000;
};

class ScriptedLink : public kv::ByteLink {
public:
  explicit ScriptedLink(FakeClock &clock) : clock_(clock) {}

  // Bytes that arrive `delayMs` after the previous chunk (or after now for the first).
  void arrive(const std::string &bytes, std::int64_t delayMs = 0) {
    const std::int64_t base = chunks_.empty() ? clock_.now : chunks_.back().first;
    chunks_.emplace_back(base + delayMs, bytes);
  }
  // Delivers `bytes` in reads of `step` bytes, all available at once.
  void arriveInPieces(const std::string &bytes, std::size_t step) {
    for (std::size_t i = 0; i < bytes.size(); i += step) {
      arrive(bytes.substr(i, step));
    }
  }
  // Read number `nth` (counting from 1, from now on) fails with `code`,
  // queued on the device as the transport does.
  void failRead(int nth, kv::ErrorQueue &errors, std::int32_t deviceId, std::int32_t code) {
    failErrors_ = &errors;
    failDevice_ = deviceId;
    failCode_ = code;
    failAt_ = reads + nth;
  }

  std::int32_t writeText(const std::string &text) override {
    if (writeResult != 0) {
      return writeResult;
    }
    written += text;
    return 0;
  }
  std::int32_t readBytes(std::int32_t room, std::uint8_t *dest, std::int32_t &count) override {
    count = 0;
    reads += 1;
    if (failCode_ != 0 && reads == failAt_) {
      const std::int32_t code = failCode_;
      failCode_ = 0;
      failErrors_->RaiseError(failDevice_, code, "Receiving from port access error:  scripted");
      return code;
    }
    // One read returns one chunk at most, like a driver that delivers what arrived so far.
    if (room <= 0 || chunks_.empty() || chunks_.front().first > clock_.now) {
      return 0;
    }
    std::string &chunk = chunks_.front().second;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(room), chunk.size());
    std::memcpy(dest, chunk.data(), n);
    count = static_cast<std::int32_t>(n);
    chunk.erase(0, n);
    if (chunk.empty()) {
      chunks_.pop_front();
    }
    return 0;
  }
  bool waitReadable(int timeoutMs) override {
    waits += 1;
    if (!chunks_.empty() && chunks_.front().first <= clock_.now) {
      return true;
    }
    const std::int64_t until = clock_.now + std::max(0, timeoutMs);
    if (!chunks_.empty() && chunks_.front().first <= until) {
      clock_.now = chunks_.front().first;
      return true;
    }
    clock_.now = until;
    return false;
  }
  bool isOpen() const override { return open; }

  std::string written;
  std::int32_t writeResult = 0;
  bool open = true;
  int reads = 0;
  int waits = 0;

private:
  FakeClock &clock_;
  std::deque<std::pair<std::int64_t, std::string>> chunks_;
  kv::ErrorQueue *failErrors_ = nullptr;
  std::int32_t failDevice_ = 0;
  std::int32_t failCode_ = 0;
  int failAt_ = 0;
};

struct QueuedError {
  std::int32_t code = 0;
  std::string detail;
};

// Every pending error of a device, oldest first.
inline std::vector<QueuedError> drainErrors(kv::ErrorQueue &errors, std::int32_t deviceId) {
  std::vector<QueuedError> out;
  for (;;) {
    QueuedError e;
    std::string text;
    errors.GetNextError(deviceId, e.code, text, e.detail);
    if (e.code == 0) {
      return out;
    }
    out.push_back(e);
  }
}

inline std::vector<std::string> detailLines(const std::string &detail) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = detail.find("\r\n", start);
    lines.push_back(detail.substr(start, at - start));
    if (at == std::string::npos) {
      return lines;
    }
    start = at + 2;
  }
}

} // namespace kvtest
