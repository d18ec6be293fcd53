// The receive state machine of one device: turns the bytes of response,
// asynchronous and binary frames into DeviceResponse records, one frame per
// DecodeFrame call. Reads into one fixed buffer that keeps the bytes as they
// arrived (the communication log shows them); a text field is decoded into a
// field buffer of its own. Waits for missing bytes by sleeping on the port, at
// most 200 ms of silence.
#pragma once

#include "app/protocol/DeviceResponse.h"
#include "app/protocol/ProtocolLink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// A byte as messages name it: "'$' #36" when printable, "#13" otherwise.
std::string DescribeByte(std::uint8_t byte);

class FrameDecoder {
public:
  static constexpr std::int32_t kBufferSize = 32769;
  static constexpr std::int32_t kMaxBlockLength = 16384;
  static constexpr std::int32_t kSilenceLimitMs = 200;
  // The longest a transaction waits for its response frame in all. Each byte
  // restarts the silence limit, so without it steady asynchronous notices
  // would keep a transaction whose response was lost waiting for ever. The
  // largest frame the instrument sends, a 16 KB capture block ahead of the
  // DO response, takes 1.42 s at 115200 bit/s; ten silence limits cover it.
  static constexpr std::int32_t kResponseDeadlineMs = 10 * kSilenceLimitMs;
  static constexpr std::int32_t kResetReadSize = 32768;

  // The states of the machine (8 is not used).
  enum : std::int32_t {
    StartMarker = 0,
    FieldType = 1,
    Keyword = 2,
    TextField = 3,
    HexField = 4,
    DecimalField = 5,
    BlockLength = 6,
    BlockChecksumWord = 7,
    BlockData = 9,
    BlockEnd = 10,
    SkipTextFrame = 11,
    SkipBinaryFrame = 12,
  };

  FrameDecoder();

  // Decodes one frame; returns the code the call holds when it ends.
  std::int32_t DecodeFrame(DeviceContext &ctx);
  FrameClass GetDecodedFrameInfo(std::int32_t &responseCount) const;
  std::int32_t GetDecodedResponse(DeviceContext &ctx, std::int32_t index, DeviceResponse &response) const;
  // Drops whatever the port and the buffer hold and starts afresh.
  void ResetDecoder(DeviceContext &ctx);
  // Adds the dump line to the device's newest error.
  void DumpDecoderState(DeviceContext &ctx) const;
  // The dump line itself ("Frame decoder:  …").
  std::string dumpLine() const;

  // The DecoderState of the device, named as the diagnostics name it.
  std::int32_t FrameClass_ = 0;
  std::int32_t State = StartMarker;
  std::int32_t EscapePending = 0;
  std::vector<std::uint8_t> Buffer;
  std::int32_t Position = 0;
  std::int32_t Fill = 0;
  std::int32_t LookAhead = 0;
  std::int32_t FieldLength = 0;
  std::int32_t FieldStart = 0;
  double Accumulator = 0.0;
  bool IsNegative = false;
  std::int32_t DigitWeight = 1;
  std::int32_t BlockChecksum = 0;
  std::int32_t ResponseCount = 0;
  std::vector<DeviceResponse> Responses;
  // The text field being read, with its escapes decoded (FieldLength characters).
  std::string Text;

private:
  std::int32_t waitForBytes(DeviceContext &ctx);
  // Milliseconds left before the transaction's deadline; a large number without one.
  std::int64_t deadlineLeftMs(const DeviceContext &ctx) const;
  std::int32_t failAtDeadline(DeviceContext &ctx);
  std::int32_t bytesNeeded() const;
  // Advances the machine by the byte at Position, one function per state.
  void handleByte(DeviceContext &ctx);
  void onStartMarker(DeviceContext &ctx, std::uint8_t b);
  void onFieldType(DeviceContext &ctx, std::uint8_t b);
  void onKeyword(DeviceContext &ctx, std::uint8_t b);
  void onTextField(DeviceContext &ctx, std::uint8_t b);
  void onHexField(DeviceContext &ctx, std::uint8_t b);
  void onDecimalField(DeviceContext &ctx, std::uint8_t b);
  void onBlockLength(DeviceContext &ctx, std::uint8_t b);
  void onBlockChecksumWord();
  void onBlockData();
  void onBlockEnd();
  void startDecimal(double firstDigit, bool negative);
  // A byte that is no start-of-frame or field-type marker: a CR ends the frame,
  // anything else skips to the frame's end.
  void rejectMarker(DeviceContext &ctx, std::int32_t code, std::uint8_t b, const char *what);
  void handleEscape(DeviceContext &ctx);
  void EndField(std::uint8_t terminator);
  void raise(DeviceContext &ctx, std::int32_t code, const std::string &detail);
  std::int32_t AddResponseParameter(DeviceContext &ctx, char letter, ParameterValue value);
  DeviceResponse &current() { return Responses[static_cast<std::size_t>(ResponseCount)]; }
  void logReceived(DeviceContext &ctx) const;

  std::int32_t held_ = 0; // the code the running call holds
};

} // namespace kv
