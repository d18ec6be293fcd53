/*
 * Decodes waveform capture frames and downloads a capture by number. DownloadCapture runs DO
 * register 52, checks the echoed number, then takes the newest buffered asynchronous response as
 * the data block. It hands those bytes to DecodeCaptureFrame, which checks the header and length
 * and converts the samples. Every rejection goes through reject, which queues BadCaptureData with
 * its reason.
 */
#include "app/registers/CaptureData.h"

#include "app/diagnostics/ResultCodes.h"
#include "app/registers/RegisterCommands.h"
#include "app/utility/NumberText.h"

#include <string>
#include <variant>

namespace kv {

namespace {

// Little-endian: the byte at `at` is low and the next is high, so 0x34, 0x12 gives 0x1234. Callers
// check lengths before reading.
std::uint16_t read16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Reinterprets the value as two's complement, so 0xFFFF gives -1.
std::int16_t readSigned16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::int16_t>(read16(b, at));
}

std::int32_t reject(ErrorQueue &errors, std::int32_t deviceId, const std::string &reason) {
  errors.RaiseError(deviceId, rc::BadCaptureData, reason);
  return rc::BadCaptureData;
}

} // namespace

std::int32_t DecodeCaptureFrame(ErrorQueue &errors, std::int32_t DeviceID,
                                std::span<const std::uint8_t> block, CaptureData &capture) {
  capture = CaptureData{};
  if (block.size() < kCaptureHeaderBytes) {
    return reject(errors, DeviceID,
                  "Waveform capture frame length is insufficient (" + std::to_string(block.size()) +
                      " bytes).");
  }
  if (block[0] != 'C' || block[1] != 'A' || block[2] != 'P' || block[3] != '1') {
    return reject(errors, DeviceID, "Waveform capture frame contains incorrect header.");
  }
  // These header reads come after the 16-byte minimum check, so offsets 0 through 15 are in range.
  const std::int32_t count = read16(block, 6);
  capture.CaptureNumber = block[4];
  capture.SampleRate = block[5];
  capture.TriggerSource = read16(block, 8);
  // For example, N = 1000 and M = 250 put the trigger at 750. An M larger than N gives a negative
  // value.
  capture.TriggerPosition = count - static_cast<std::int32_t>(read16(block, 10));
  capture.LowRange = (read16(block, 14) & 1u) != 0;
  // Checked after the header fields are filled, so a mismatch leaves them set while SampleCount
  // stays 0 and the arrays hold one 0. For example, N = 100 needs 416 bytes.
  if (block.size() != kCaptureHeaderBytes + kCaptureBytesPerSample * static_cast<std::size_t>(count)) {
    return reject(errors, DeviceID, "Waveform capture frame length does not match the sample count.");
  }
  capture.SampleCount = count;
  const double milliampsPerCount =
      capture.LowRange ? kCaptureLowRangeMilliampsPerCount : kCaptureMilliampsPerCount;
  // Sized N + 1, so a 0 stays at the end after the samples.
  capture.Volts.assign(static_cast<std::size_t>(count) + 1, 0.0);
  capture.Milliamps.assign(static_cast<std::size_t>(count) + 1, 0.0);
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    const std::size_t at = kCaptureHeaderBytes + kCaptureBytesPerSample * i;
    // For example, a raw voltage of 64 gives 2 V. A raw current of 256 gives 1 mA in the normal
    // range or 0.016 mA in the low range.
    capture.Volts[i] = readSigned16(block, at) * kCaptureVoltsPerCount;
    capture.Milliamps[i] = readSigned16(block, at + 2) * milliampsPerCount;
  }
  return rc::Ok;
}

std::int32_t DownloadCapture(ApiSystem &api, std::int32_t DeviceID, double captureNumber,
                             CaptureData &capture) {
  capture = CaptureData{};
  if (!api.IsDeviceOpen(DeviceID)) {
    return rc::InvalidDevice;
  }
  ErrorQueue &errors = api.errors();
  ParameterList answer;
  if (const auto r = registers::doRegister(api, DeviceID, 52, {captureNumber}, "N", answer); r != rc::Ok) {
    return r;
  }
  const double received = registers::numberAt(answer, 0);
  // Requires an exact double match between the echoed number and the number asked for.
  if (received != captureNumber) {
    return reject(errors, DeviceID,
                  "Wanted capture # " + invariantNumberDigits(captureNumber) + ", but " +
                      invariantNumberDigits(received) + " was the command response.");
  }
  std::int32_t count = 0;
  // The result is not checked, because the device was found open above. If the call fails, count
  // stays 0 and the next check rejects.
  api.GetAsyncCount(DeviceID, count);
  if (count <= 0) {
    return reject(errors, DeviceID, "No waveform capture data frames have been received.");
  }
  ResponseKind kind = ResponseKind::Data;
  ParameterList frame;
  std::string description;
  // Takes the newest buffered response, at count - 1, and leaves the buffer unchanged.
  if (api.GetAsyncResponse(DeviceID, count - 1, kind, frame, description) != rc::Ok) {
    return reject(errors, DeviceID, "Unable to obtain waveform capture data frame.");
  }
  if (kind != ResponseKind::DataBlock) {
    return reject(errors, DeviceID, "Waveform capture frame is not of kind 'Data'.");
  }
  const auto *bytes = std::get_if<std::vector<std::uint8_t>>(&frame.Values[0]);
  if (frame.Signature != "B" || bytes == nullptr) {
    return reject(errors, DeviceID, "Waveform capture frame data type is not of 'Bytes()'.");
  }
  // DecodeCaptureFrame has already queued its reason, so only the code is returned here.
  if (DecodeCaptureFrame(errors, DeviceID, *bytes, capture) != rc::Ok) {
    return rc::BadCaptureData;
  }
  // The frame's capture number comes from a single byte, so a requested number outside 0..255 or
  // with a fraction can never match.
  if (capture.CaptureNumber != captureNumber) {
    return reject(errors, DeviceID,
                  "Waveform capture frame is for capture #" + std::to_string(capture.CaptureNumber) +
                      ", but #" + invariantNumberDigits(captureNumber) + " was requested.");
  }
  return rc::Ok;
}

} // namespace kv
