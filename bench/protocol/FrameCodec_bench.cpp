// Decode throughput of the frame decoder and encode rate of command frames,
// without a port: the decoder reads from a link that replays one frame per read.
#include "app/protocol/FrameDecoder.h"
#include "app/protocol/PendingFrame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Link that replays one string forever and discards writes, so the decoder always finds input and
// never waits on a port.
class ReplayLink : public kv::ByteLink {
public:
  explicit ReplayLink(std::string frame) : frame_(std::move(frame)) {}
  std::int32_t writeText(const std::string &text) override {
    written_ += text.size();
    return 0;
  }
  std::int32_t readBytes(std::int32_t room, std::uint8_t *dest, std::int32_t &count) override {
    // A read stops at the end of the string and the offset wraps to 0. With a 20-byte frame and
    // room 8, the reads return 8, 8 and 4 bytes, then start over.
    const std::size_t n = std::min(static_cast<std::size_t>(room), frame_.size() - offset_);
    std::memcpy(dest, frame_.data() + offset_, n);
    offset_ = (offset_ + n) % frame_.size();
    count = static_cast<std::int32_t>(n);
    return 0;
  }
  bool waitReadable(int) override { return true; }
  bool isOpen() const override { return true; }

private:
  std::string frame_;
  std::size_t offset_ = 0;
  std::size_t written_ = 0;
};

// Members are built in declaration order: errors needs log, and ctx needs errors, log and link, so
// this order must stay.
struct Bench {
  kv::CommLog log;
  kv::ErrorQueue errors{log};
  ReplayLink link;
  kv::DeviceContext ctx{1, errors, log, kv::SystemClock::instance(), link};
  explicit Bench(std::string frame) : link(std::move(frame)) {}
};

void decodeFrames(benchmark::State &state, const std::string &frame) {
  Bench b(frame);
  auto decoder = std::make_unique<kv::FrameDecoder>();
  for (auto _ : state) {
    // Each call decodes one frame from the replay; any nonzero result ends the run with an error.
    if (decoder->DecodeFrame(b.ctx) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
    benchmark::DoNotOptimize(decoder->ResponseCount);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(frame.size()));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// A typical answer: a GET of the identity register plus its frame-ID response.
void BM_DecodeTextResponseFrame(benchmark::State &state) {
  decodeFrames(state, "$'KV-5220,'SN012345,x5220,x00010203,x12345678,x9ABCDEF0:17,0\r");
}
BENCHMARK(BM_DecodeTextResponseFrame);

// Readings: eight decimals in one response.
void BM_DecodeNumericFrame(benchmark::State &state) {
  decodeFrames(state, "$12.5,-3.25,230.125,0.0015,65.0,1,0,-1:42,0\r");
}
BENCHMARK(BM_DecodeNumericFrame);

// A 16 KiB capture block followed by the response frame of its request.
void BM_DecodeCaptureBlock(benchmark::State &state) {
  // The length is given explicitly because the header holds a zero byte, which would otherwise end
  // the literal early.
  std::string frame("!\x1b\x00\x40\x01\x02\x03\x04", 8);
  for (int i = 0; i < 16384; ++i) {
    // Payload bytes are i × 13 truncated to a byte; because 13 is odd, every byte value occurs
    // once in each 256 bytes.
    frame += static_cast<char>(i * 13);
  }
  frame += "$*OK:5,0\r";
  Bench b(frame);
  auto decoder = std::make_unique<kv::FrameDecoder>();
  for (auto _ : state) {
    // Two decodes per pass, one for the block and one for the response frame behind it.
    if (decoder->DecodeFrame(b.ctx) != 0 || decoder->DecodeFrame(b.ctx) != 0) {
      state.SkipWithError("decode failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(frame.size()));
}
BENCHMARK(BM_DecodeCaptureBlock);

void encodeFrames(benchmark::State &state, kv::CommandKind kind, const kv::ParameterList &params) {
  // The link answers every send with the same short OK frame.
  Bench b("$*OK\r");
  kv::PendingFrame frame;
  kv::AsyncState async;
  for (auto _ : state) {
    // Each pass queues one command with the number 21 and then sends it. Set commands pass an
    // empty last argument; the other kinds pass N.
    frame.AddCommand(b.ctx, kind, 21, kv::SetOperator::Assign, params,
                     kind == kv::CommandKind::Set ? "" : "N");
    if (frame.SendFrame(b.ctx, async) != 0) {
      state.SkipWithError("send failed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_EncodeGet(benchmark::State &state) {
  encodeFrames(state, kv::CommandKind::Get, {});
}
BENCHMARK(BM_EncodeGet);

void BM_EncodeSet(benchmark::State &state) {
  encodeFrames(state, kv::CommandKind::Set, kv::MakeParameters({25.5}));
}
BENCHMARK(BM_EncodeSet);

void BM_EncodeSetText(benchmark::State &state) {
  encodeFrames(state, kv::CommandKind::Set, kv::MakeParameters({"L1:W100,R2:W200,G1"}));
}
BENCHMARK(BM_EncodeSetText);

void BM_EncodeDo(benchmark::State &state) {
  // Mixes an integer, a decimal and a negative value in one parameter list.
  encodeFrames(state, kv::CommandKind::Do, kv::MakeParameters({5, 2.5, -1}));
}
BENCHMARK(BM_EncodeDo);

} // namespace
