// The frame decoder over arbitrary byte streams: every call returns, nothing
// is read or written outside the buffer, and every decoded response can be read.
#include "app/protocol/DeviceMessages.h"
#include "app/protocol/FrameDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

class StepClock : public kv::Clock {
public:
  std::int64_t tickMs() const override { return now; }
  kv::UtcTime utcNow() const override { return {}; }
  std::int64_t now = 0;
};

// Delivers the stream in chunks whose sizes come from the stream's first bytes;
// waiting moves the clock, so silence times out at once.
class StreamLink : public kv::ByteLink {
public:
  StreamLink(StepClock &clock, const std::uint8_t *data, std::size_t size) : clock_(clock) {
    const std::size_t header = std::min<std::size_t>(size, 4);
    for (std::size_t i = 0; i < header; ++i) {
      steps_[i] = static_cast<std::size_t>(data[i]) * 61 + 1;
    }
    data_ = data + header;
    size_ = size - header;
  }
  std::int32_t writeText(const std::string &) override { return 0; }
  std::int32_t readBytes(std::int32_t room, std::uint8_t *dest, std::int32_t &count) override {
    count = 0;
    if (room <= 0 || offset_ >= size_) {
      return 0;
    }
    const std::size_t n = std::min({static_cast<std::size_t>(room), size_ - offset_, steps_[reads_++ % 4]});
    std::memcpy(dest, data_ + offset_, n);
    offset_ += n;
    count = static_cast<std::int32_t>(n);
    return 0;
  }
  bool waitReadable(int timeoutMs) override {
    if (offset_ < size_) {
      return true;
    }
    clock_.now += timeoutMs;
    return false;
  }
  bool isOpen() const override { return true; }
  bool drained() const { return offset_ >= size_; }

private:
  StepClock &clock_;
  const std::uint8_t *data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t offset_ = 0;
  std::size_t steps_[4] = {4096, 4096, 4096, 4096};
  std::size_t reads_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  StepClock clock;
  kv::CommLog log(clock);
  kv::ErrorQueue errors(log);
  StreamLink link(clock, data, size);
  kv::DeviceContext ctx{1, errors, log, clock, link};
  auto decoder = std::make_unique<kv::FrameDecoder>();

  // Each call consumes at least one byte or ends in silence; more calls than
  // bytes means the decoder stopped making progress.
  const std::size_t limit = size + 4;
  for (std::size_t calls = 0;; ++calls) {
    if (calls > limit) {
      std::abort();
    }
    const std::int32_t result = decoder->DecodeFrame(ctx);
    if (decoder->Position < 0 || decoder->Position > decoder->Fill ||
        decoder->Fill > kv::FrameDecoder::kBufferSize) {
      std::abort();
    }
    std::int32_t count = 0;
    decoder->GetDecodedFrameInfo(count);
    for (std::int32_t i = 0; i < count; ++i) {
      kv::DeviceResponse r;
      if (decoder->GetDecodedResponse(ctx, i, r) != 0 || r.Params.Count > kv::ParameterList::kMaxValues) {
        std::abort();
      }
      (void)kv::DescribeResponse(r);
    }
    if (result == kv::rc::NoResponse && link.drained() && decoder->Position >= decoder->Fill) {
      break;
    }
    std::int32_t code = 0;
    std::string text, detail;
    while (errors.GetNextError(1, code, text, detail) == 0 && code != 0) {
    }
  }
  return 0;
}
