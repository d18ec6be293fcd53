// Capture frame decoding over arbitrary bytes: every call returns 0 or 80,
// the arrays always hold SampleCount + 1 entries ending in 0, and an accepted
// frame is exactly 16 + 4 N bytes long.
#include "app/registers/CaptureData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  kv::CommLog log;
  kv::ErrorQueue errors(log);
  kv::CaptureData capture;
  const std::int32_t result =
      kv::DecodeCaptureFrame(errors, 1, std::span<const std::uint8_t>(data, size), capture);
  const auto entries = static_cast<std::size_t>(capture.SampleCount) + 1;
  if ((result != 0 && result != 80) || capture.SampleCount < 0 || capture.Volts.size() != entries ||
      capture.Milliamps.size() != entries || capture.Volts.back() != 0.0 || capture.Milliamps.back() != 0.0) {
    std::abort();
  }
  if (result == 0 && size != kv::kCaptureHeaderBytes + kv::kCaptureBytesPerSample * capture.SampleCount) {
    std::abort();
  }
  if (result == 80) {
    std::int32_t code = 0;
    std::string text, detail;
    errors.GetNextError(1, code, text, detail);
    if (code != 80 || detail.empty()) {
      std::abort();
    }
  }
  return 0;
}
