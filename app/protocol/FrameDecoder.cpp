#include "app/protocol/FrameDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

namespace kv {

namespace {

constexpr std::uint8_t kCR = 13;
constexpr std::uint8_t kEsc = 27;

bool isTerminator(std::uint8_t b) {
  return b == ',' || b == ':' || b == kCR;
}

int hexValue(std::uint8_t b) {
  if (b >= '0' && b <= '9') {
    return b - '0';
  }
  if (b >= 'A' && b <= 'F') {
    return b - 'A' + 10;
  }
  if (b >= 'a' && b <= 'f') {
    return b - 'a' + 10;
  }
  return -1;
}

// 10^w for the negative digit weights of a decimal field.
double decimalWeight(std::int32_t w) {
  static constexpr double kTable[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,
                                      1e-8,  1e-9,  1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                      1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22};
  const std::int32_t k = -w;
  if (k >= 0 && k < static_cast<std::int32_t>(std::size(kTable))) {
    return kTable[k];
  }
  return std::pow(10.0, w);
}

const char *const kScanToEnd = "Ignoring the rest of the frame.  Scan to the end marker.";

} // namespace

std::string DescribeByte(std::uint8_t byte) {
  std::string text;
  if (byte >= 32) {
    text += '\'';
    text += static_cast<char>(byte);
    text += '\'';
    text += ' ';
  }
  text += '#';
  text += std::to_string(byte);
  return text;
}

FrameDecoder::FrameDecoder() : Buffer(static_cast<std::size_t>(kBufferSize)), Responses(1) {}

void FrameDecoder::raise(DeviceContext &ctx, std::int32_t code, const std::string &detail) {
  ctx.errors.RaiseError(ctx.deviceId, code, detail);
  held_ = code;
}

std::int32_t FrameDecoder::AddResponseParameter(DeviceContext &ctx, char letter, ParameterValue value) {
  ParameterList &p = current().Params;
  if (p.Count >= ParameterList::kMaxValues) {
    raise(ctx, rc::TooManyFields, "");
    return rc::TooManyFields;
  }
  p.Signature += letter;
  p.Values[static_cast<std::size_t>(p.Count)] = std::move(value);
  p.Count += 1;
  held_ = rc::Ok;
  return rc::Ok;
}

void FrameDecoder::ResetDecoder(DeviceContext &ctx) {
  // A closed port has nothing to drop; reading it would only queue "not open".
  if (ctx.link.isOpen()) {
    std::int32_t count = 0;
    (void)ctx.link.readBytes(kResetReadSize, Buffer.data(), count);
  }
  State = StartMarker;
  Position = 0;
  Fill = 0;
  LookAhead = 0;
  EscapePending = 0;
  ResponseCount = 0;
  Responses.assign(1, DeviceResponse{});
}

FrameClass FrameDecoder::GetDecodedFrameInfo(std::int32_t &responseCount) const {
  responseCount = ResponseCount;
  return static_cast<FrameClass>(FrameClass_);
}

std::int32_t FrameDecoder::GetDecodedResponse(DeviceContext &ctx, std::int32_t index,
                                              DeviceResponse &response) const {
  if (index < 0 || index >= ResponseCount) {
    ctx.errors.RaiseError(ctx.deviceId, rc::ResponseMissing,
                          "Requesting response index " + std::to_string(index) +
                              ", the highest valid index is " + std::to_string(ResponseCount - 1));
    return rc::ResponseMissing;
  }
  response = Responses[static_cast<std::size_t>(index)];
  return rc::Ok;
}

std::string FrameDecoder::dumpLine() const {
  std::string line = "Frame decoder:  ";
  switch (State) {
  case SkipTextFrame:
    line += "Scanning to end of text frame";
    break;
  case SkipBinaryFrame:
    line += "Scanning to end of binary frame.";
    break;
  case StartMarker:
    line += "Idle";
    break;
  case FieldType:
    line += "Getting field type, class " + std::to_string(FrameClass_);
    break;
  default: {
    const auto slot = static_cast<std::size_t>(ResponseCount);
    const auto kind = slot < Responses.size() ? static_cast<std::int32_t>(Responses[slot].Kind) : 0;
    line += "Class " + std::to_string(FrameClass_) + ", State " + std::to_string(State) + ", Sub-State " +
            std::to_string(EscapePending) + ", Look Ahead " + std::to_string(LookAhead) +
            ", Response Count " + std::to_string(ResponseCount) + ", Response Kind " + std::to_string(kind);
    break;
  }
  }
  line += ", Position " + std::to_string(Position) + " / " + std::to_string(Fill);
  return line;
}

void FrameDecoder::DumpDecoderState(DeviceContext &ctx) const {
  ctx.errors.AddErrorDetail(ctx.deviceId, dumpLine());
}

void FrameDecoder::logReceived(DeviceContext &ctx) const {
  if (Fill > 0) {
    ctx.log.AddCommLogEntry(CommLogValue::bytes(Buffer.data(), static_cast<std::size_t>(Fill)),
                            CommLogKind::FrameRX);
  }
}

std::int32_t FrameDecoder::DecodeFrame(DeviceContext &ctx) {
  if (State == StartMarker) {
    FrameClass_ = 0;
    ResponseCount = 0;
    Responses[0].IsComplete = false;
    // A frame abandoned inside an escape or a block must not leave its need for
    // extra bytes behind: the next frame would then wait for bytes it does not need.
    LookAhead = 0;
    EscapePending = 0;
    if (Position > 0) {
      const std::int32_t unread = Fill - Position;
      if (unread > 0) {
        std::memmove(Buffer.data(), Buffer.data() + Position, static_cast<std::size_t>(unread));
      }
      Fill = unread > 0 ? unread : 0;
      Position = 0;
    }
  }
  held_ = rc::Ok;
  std::int32_t previous = rc::Ok;
  do {
    if (Position + bytesNeeded() >= Fill) {
      const std::int32_t waited = waitForBytes(ctx);
      if (waited != rc::Ok) {
        logReceived(ctx);
        return waited;
      }
    }
    handleByte(ctx);
    if (held_ != previous) {
      DumpDecoderState(ctx);
      previous = held_;
    }
    Position += 1;
  } while (State != StartMarker);
  logReceived(ctx);
  return held_;
}

std::int32_t FrameDecoder::bytesNeeded() const {
  // An escape cut short by a terminator needs no second byte: the terminator
  // ends the field, and waiting for one more byte would time out a complete frame.
  if (State == TextField && EscapePending != 0 && Position < Fill &&
      isTerminator(Buffer[static_cast<std::size_t>(Position)])) {
    return 0;
  }
  return LookAhead;
}

std::int64_t FrameDecoder::deadlineLeftMs(const DeviceContext &ctx) const {
  if (ctx.responseTimer == nullptr) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int64_t>(kResponseDeadlineMs) - ctx.responseTimer->GetWaitElapsedMs(ctx.clock);
}

std::int32_t FrameDecoder::failAtDeadline(DeviceContext &ctx) {
  ctx.errors.RaiseError(
      ctx.deviceId, rc::NoResponse,
      "Waited " + std::to_string(kResponseDeadlineMs) +
          " ms in all for the response: bytes kept arriving, but the response frame did not.");
  DumpDecoderState(ctx);
  // The frame being read stays where it is: the next call carries on with
  // it, so nothing that has arrived is lost.
  return rc::NoResponse;
}

std::int32_t FrameDecoder::waitForBytes(DeviceContext &ctx) {
  while (Position + bytesNeeded() >= Fill) {
    // Checked before every read, so that a steady stream of bytes cannot
    // keep the transaction past its deadline either.
    if (deadlineLeftMs(ctx) <= 0) {
      return failAtDeadline(ctx);
    }
    if (Fill >= kBufferSize) {
      // The frame cannot fit: waiting longer would only stall for 200 ms and fail the same way.
      ctx.errors.RaiseError(ctx.deviceId, rc::NoResponse,
                            "The frame does not fit in the receive buffer of " + std::to_string(kBufferSize) +
                                " bytes.");
      DumpDecoderState(ctx);
      State = StartMarker;
      return rc::NoResponse;
    }
    WaitTimer timer;
    timer.StartWaitTimer(ctx.clock);
    for (;;) {
      std::int32_t count = 0;
      const std::int32_t result = ctx.link.readBytes(kBufferSize - Fill, Buffer.data() + Fill, count);
      if (result != rc::Ok) {
        ctx.errors.AddErrorDetail(ctx.deviceId, "Waiting for additional frame bytes to process.");
        return result;
      }
      if (count > 0) {
        Fill += count;
        break;
      }
      const std::uint32_t elapsed = timer.GetWaitElapsedMs(ctx.clock);
      if (elapsed > static_cast<std::uint32_t>(kSilenceLimitMs)) {
        ctx.errors.RaiseError(ctx.deviceId, rc::NoResponse,
                              "Waited at least " + std::to_string(kSilenceLimitMs) + " ms for more data.");
        DumpDecoderState(ctx);
        State = StartMarker;
        return rc::NoResponse;
      }
      const std::int64_t deadlineLeft = deadlineLeftMs(ctx);
      if (deadlineLeft <= 0) {
        return failAtDeadline(ctx);
      }
      const std::int64_t silenceLeft = kSilenceLimitMs + 1 - static_cast<std::int64_t>(elapsed);
      ctx.link.waitReadable(static_cast<int>(std::min(silenceLeft, deadlineLeft)));
    }
  }
  return rc::Ok;
}

void FrameDecoder::EndField(std::uint8_t terminator) {
  if (terminator == ',') {
    State = FieldType;
    return;
  }
  current().IsComplete = true;
  ResponseCount += 1;
  if (terminator == ':') {
    if (static_cast<std::size_t>(ResponseCount) >= Responses.size()) {
      Responses.resize(static_cast<std::size_t>(ResponseCount) + 6);
    }
    current() = DeviceResponse{};
    State = FieldType;
  } else {
    State = StartMarker;
  }
}

void FrameDecoder::handleEscape(DeviceContext &ctx) {
  EscapePending = 0;
  LookAhead = 0;
  const std::uint8_t first = Buffer[static_cast<std::size_t>(Position)];
  // An escape cut short by a terminator leaves the terminator to end the field,
  // so a broken escape cannot swallow the frame end and the frame after it. The
  // byte after the terminator may not have arrived (or may lie past the buffer).
  if (isTerminator(first)) {
    raise(ctx, rc::IllegalEscape, "Invalid character " + DescribeByte(first) + ".");
    Position -= 1; // handled again, as a plain text byte
    return;
  }
  const std::uint8_t second = Buffer[static_cast<std::size_t>(Position) + 1];
  const int high = hexValue(first);
  const int low = hexValue(second);
  if (high >= 0 && low >= 0) {
    Text.push_back(static_cast<char>(high * 16 + low));
    FieldLength += 1;
    Position += 1;
    return;
  }
  raise(ctx, rc::IllegalEscape, "Invalid character " + DescribeByte(high < 0 ? first : second) + ".");
  if (!isTerminator(second)) {
    Position += 1;
  }
}

void FrameDecoder::handleByte(DeviceContext &ctx) {
  const std::uint8_t b = Buffer[static_cast<std::size_t>(Position)];
  switch (State) {
  case StartMarker:
    onStartMarker(ctx, b);
    break;
  case FieldType:
    onFieldType(ctx, b);
    break;
  case Keyword:
    onKeyword(ctx, b);
    break;
  case TextField:
    onTextField(ctx, b);
    break;
  case HexField:
    onHexField(ctx, b);
    break;
  case DecimalField:
    onDecimalField(ctx, b);
    break;
  case BlockLength:
    onBlockLength(ctx, b);
    break;
  case BlockChecksumWord:
    onBlockChecksumWord();
    break;
  case BlockData:
    onBlockData();
    break;
  case BlockEnd:
    onBlockEnd();
    break;
  case SkipTextFrame:
    if (b == kCR) {
      State = StartMarker;
    }
    break;
  case SkipBinaryFrame:
    if (b == '$' || b == '!') {
      State = StartMarker;
      Position -= 1; // the marker starts the next frame
    }
    break;
  default:
    // Not reachable; a state of unknown meaning restarts at the next frame.
    State = SkipTextFrame;
    break;
  }
}

void FrameDecoder::rejectMarker(DeviceContext &ctx, std::int32_t code, std::uint8_t b, const char *what) {
  raise(ctx, code, "The character " + DescribeByte(b) + " is not a valid " + what + " marker.");
  if (b == kCR) {
    // The frame ends here; skipping to the next CR would swallow the next frame.
    State = StartMarker;
    return;
  }
  ctx.errors.AddErrorDetail(ctx.deviceId, kScanToEnd);
  State = SkipTextFrame;
}

void FrameDecoder::onStartMarker(DeviceContext &ctx, std::uint8_t b) {
  if (b != '$' && b != '!') {
    rejectMarker(ctx, rc::InvalidStartOfFrame, b, "start of frame");
    return;
  }
  FrameClass_ = b == '$' ? 1 : 2;
  DeviceResponse &r = current();
  r.Kind = b == '$' ? ResponseKind::Data : ResponseKind::PowerUp;
  r.Params = ParameterList{};
  EscapePending = 0;
  State = FieldType;
}

void FrameDecoder::onFieldType(DeviceContext &ctx, std::uint8_t b) {
  switch (b) {
  case '*':
  case '\'':
    State = b == '*' ? Keyword : TextField;
    FieldLength = 0;
    FieldStart = Position + 1;
    Text.clear();
    return;
  case 'x':
    State = HexField;
    FieldLength = 0;
    Accumulator = 0;
    return;
  case kEsc:
    current().Kind = ResponseKind::DataBlock;
    State = BlockLength;
    LookAhead = 1; // the second length byte
    return;
  case '-':
    startDecimal(0, true);
    return;
  default:
    if (b >= '0' && b <= '9') {
      startDecimal(b - '0', false);
    } else {
      rejectMarker(ctx, rc::InvalidFieldType, b, "field type");
    }
    return;
  }
}

void FrameDecoder::startDecimal(double firstDigit, bool negative) {
  State = DecimalField;
  Accumulator = firstDigit;
  IsNegative = negative;
  DigitWeight = 1;
}

void FrameDecoder::onKeyword(DeviceContext &ctx, std::uint8_t b) {
  if (!isTerminator(b)) {
    FieldLength += 1;
    return;
  }
  const std::string keyword(reinterpret_cast<const char *>(Buffer.data()) + FieldStart,
                            static_cast<std::size_t>(FieldLength));
  static const std::pair<const char *, ResponseKind> kKinds[] = {
      {"OK", ResponseKind::Ok},       {"HUH", ResponseKind::CommandError}, {"ERR", ResponseKind::SystemError},
      {"PUP", ResponseKind::PowerUp}, {"FLT", ResponseKind::HardFault},
  };
  const auto *const known = std::find_if(std::begin(kKinds), std::end(kKinds),
                                         [&](const auto &entry) { return keyword == entry.first; });
  if (known != std::end(kKinds)) {
    current().Kind = known->second;
  } else {
    // The response keeps the kind its frame marker gave it.
    raise(ctx, rc::InvalidFieldKeyword, "The keyword '" + keyword + "' is of an unknown type.");
    ctx.errors.AddErrorDetail(ctx.deviceId, kScanToEnd);
  }
  EndField(b);
}

void FrameDecoder::onTextField(DeviceContext &ctx, std::uint8_t b) {
  if (EscapePending != 0) {
    handleEscape(ctx);
  } else if (isTerminator(b)) {
    AddResponseParameter(ctx, 'S', Text);
    EndField(b);
  } else if (b == '%') {
    EscapePending = 1;
    LookAhead = 1;
  } else {
    // Decoded beside the buffer, which keeps the bytes as they arrived for the log.
    Text.push_back(static_cast<char>(b));
    FieldLength += 1;
  }
}

void FrameDecoder::onHexField(DeviceContext &ctx, std::uint8_t b) {
  if (isTerminator(b)) {
    // The eight digits are a 32-bit two's-complement number.
    double value = Accumulator;
    if (value >= 2147483648.0) {
      value -= 4294967296.0;
    }
    AddResponseParameter(ctx, 'N', value);
    EndField(b);
  } else if (const int digit = hexValue(b); digit >= 0) {
    const double next = Accumulator * 16 + digit;
    if (next > 4294967295.0) {
      // More than 32 bits: the value would no longer be a 32-bit number.
      raise(ctx, rc::IllegalHexChar, "Invalid character " + DescribeByte(b) + ".");
      ctx.errors.AddErrorDetail(ctx.deviceId, "A hexadecimal field holds at most 8 significant digits.");
    } else {
      Accumulator = next;
    }
  } else {
    raise(ctx, rc::IllegalHexChar, "Invalid character " + DescribeByte(b) + ".");
  }
}

void FrameDecoder::onDecimalField(DeviceContext &ctx, std::uint8_t b) {
  if (isTerminator(b)) {
    AddResponseParameter(ctx, 'N', IsNegative ? -Accumulator : Accumulator);
    EndField(b);
  } else if (b == '.' && DigitWeight >= 1) {
    DigitWeight = -1;
  } else if (b >= '0' && b <= '9') {
    const int d = b - '0';
    if (DigitWeight >= 1) {
      Accumulator = Accumulator * 10 + d;
    } else {
      Accumulator += d * decimalWeight(DigitWeight);
      DigitWeight -= 1;
    }
  } else {
    // Includes a second ".", which would otherwise restart the decimals and add them twice.
    raise(ctx, rc::IllegalNumericChar, "Invalid character " + DescribeByte(b) + ".");
  }
}

void FrameDecoder::onBlockLength(DeviceContext &ctx, std::uint8_t b) {
  // Two bytes, low first.
  FieldLength = b + 256 * Buffer[static_cast<std::size_t>(Position) + 1];
  Position += 1;
  if (FieldLength > kMaxBlockLength) {
    raise(ctx, rc::BinaryTooLong, "Frame length specified as " + std::to_string(FieldLength) + " bytes.");
    LookAhead = 0;
    State = SkipBinaryFrame;
  } else {
    LookAhead = 3; // the rest of the checksum word
    State = BlockChecksumWord;
  }
}

void FrameDecoder::onBlockChecksumWord() {
  std::uint32_t word = 0;
  std::memcpy(&word, Buffer.data() + Position, 4); // little-endian on the wire and on every target here
  BlockChecksum = static_cast<std::int32_t>(word);
  Position += 3;
  if (FieldLength > 0) {
    LookAhead = FieldLength - 1; // the whole block is in the buffer before it is read
    State = BlockData;
  } else {
    LookAhead = 0;
    State = BlockEnd;
  }
}

void FrameDecoder::onBlockData() {
  const auto first = Buffer.begin() + Position;
  DeviceResponse &r = current();
  r.Params.Signature.assign(1, 'B');
  r.Params.Values[0] = std::vector<std::uint8_t>(first, first + FieldLength);
  r.Params.Count = 1;
  Position += FieldLength - 1;
  LookAhead = 0;
  State = BlockEnd;
}

void FrameDecoder::onBlockEnd() {
  // A binary frame has no end marker: it ends with its block.
  current().IsComplete = true;
  ResponseCount += 1;
  State = StartMarker;
  Position -= 1; // the byte starts whatever follows
}

} // namespace kv
