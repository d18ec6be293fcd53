// Hand-built capture frames for tests, the fuzz seed and the benchmark.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace kvtest {

struct CaptureFrameFields {
  std::uint8_t number = 1;
  std::uint8_t rateK = 4;
  std::uint16_t declaredCount = 0xFFFF; // 0xFFFF: the number of samples given
  std::uint16_t source = 1;
  std::uint16_t fromTrigger = 0;
  std::uint16_t flags = 0;
  std::vector<std::pair<std::int16_t, std::int16_t>> samples;
  std::vector<std::uint8_t> trailing; // extra bytes after the samples
};

inline void put16(std::vector<std::uint8_t> &b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline std::vector<std::uint8_t> captureFrame(const CaptureFrameFields &s) {
  std::vector<std::uint8_t> b{'C', 'A', 'P', '1', s.number, s.rateK};
  put16(b, s.declaredCount == 0xFFFF ? static_cast<std::uint16_t>(s.samples.size()) : s.declaredCount);
  put16(b, s.source);
  put16(b, s.fromTrigger);
  put16(b, 0xBEEF); // not used by the host
  put16(b, s.flags);
  for (const auto &[volts, amps] : s.samples) {
    put16(b, static_cast<std::uint16_t>(volts));
    put16(b, static_cast<std::uint16_t>(amps));
  }
  b.insert(b.end(), s.trailing.begin(), s.trailing.end());
  return b;
}

} // namespace kvtest
