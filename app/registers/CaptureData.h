// Waveform capture data: the binary capture frame the instrument sends as a
// data block ("CAP1" header, then N pairs of 16-bit voltage and current
// samples), its decoding into volts and milliamperes, and the explicit
// download of a capture by number.
//
// Frame layout, little-endian:
//   0  4  "CAP1"
//   4  1  capture number          5  1  sample rate, thousands of samples/s
//   6  2  sample count N          8  2  trigger source
//  10  2  samples from the trigger to the end, M (trigger at sample N - M)
//  12  2  not used               14  2  flags (bit 0: low current range)
//  16 4N  N pairs of signed 16-bit (voltage, current)
#pragma once

#include "app/diagnostics/DeviceErrors.h"
#include "app/protocol/modApiSystem.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv {

inline constexpr std::size_t kCaptureHeaderBytes = 16;
inline constexpr std::size_t kCaptureBytesPerSample = 4;
inline constexpr double kCaptureVoltsPerCount = 1.0 / 32.0;
inline constexpr double kCaptureMilliampsPerCount = 0.00390625;        // 1 / 256
inline constexpr double kCaptureLowRangeMilliampsPerCount = 0.0000625; // low current range

// A decoded capture. Volts and Milliamps always hold SampleCount + 1 entries:
// samples 0 .. N-1 in order and a final 0, which the plotting code relies on.
struct CaptureData {
  std::int32_t CaptureNumber = 0;
  // Thousands of samples per second; a corrupt frame may carry 0, so callers
  // that divide by it (sample times) must check.
  std::int32_t SampleRate = 0;
  std::int32_t SampleCount = 0;
  std::int32_t TriggerSource = 0;
  // N - M, in samples from the start; negative when the trigger came before
  // the capture, so callers must check it before using it as an index.
  std::int32_t TriggerPosition = 0;
  bool LowRange = false;
  std::vector<double> Volts = std::vector<double>(1, 0.0);
  std::vector<double> Milliamps = std::vector<double>(1, 0.0);
};

// Decodes one capture frame. 0, or 80 when the frame is rejected (too short,
// wrong header, length not 16 + 4 N); each rejection is queued on the device
// with its reason. After a rejection the arrays hold the single entry 0; a
// length mismatch still fills the header fields.
std::int32_t DecodeCaptureFrame(ErrorQueue &errors, std::int32_t DeviceID,
                                std::span<const std::uint8_t> block, CaptureData &capture);
inline std::int32_t DecodeCaptureFrame(ApiSystem &api, std::int32_t DeviceID,
                                       std::span<const std::uint8_t> block, CaptureData &capture) {
  return DecodeCaptureFrame(api.errors(), DeviceID, block, capture);
}

// Asks the instrument for capture `captureNumber` (DO 52) and decodes the data
// block that came with the answer (the newest buffered asynchronous response).
// 0; 2 when the device is not open (nothing sent); the code of a failed
// transaction; or 80 with its reason queued. The asynchronous buffer is left
// as it is: the main loop empties it.
std::int32_t DownloadCapture(ApiSystem &api, std::int32_t DeviceID, double captureNumber,
                             CaptureData &capture);

} // namespace kv
