/*
 * Tests the frame decoder, which reads link bytes into a receive buffer, splits a frame at ':'
 * into responses and at ',' into fields, and exposes the frame class and decoded responses. Frame
 * tables are fed whole and in small pieces to show that splitting never changes the outcome. Other
 * tests cover the error detail lines, resynchronising after bad input, the 200 ms silence limit,
 * the overall response deadline, port failures, buffer overflow and the comm log. Errors inside a
 * field are queued while the frame is still used.
 */
#include "app/protocol/FrameDecoder.h"
#include "protocol/ScriptedLink.h"

#include <gtest/gtest.h>

#include <charconv>

namespace {

using kvtest::detailLines;
using kvtest::drainErrors;

// As in the encoder tests, each member takes references to members declared above it. The tests
// drain errors with the same 1 that is passed first to ctx.
struct DecoderWorld {
  kvtest::FakeClock clock;
  kv::CommLog log{clock};
  kv::ErrorQueue errors{log};
  kvtest::ScriptedLink link{clock};
  kv::DeviceContext ctx{1, errors, log, clock, link};
  kv::FrameDecoder decoder;

  std::int32_t decode() { return decoder.DecodeFrame(ctx); }

  // The responses of the last frame, one line each: kind, signature, values.
  std::vector<std::string> responses() {
    std::int32_t count = 0;
    decoder.GetDecodedFrameInfo(count);
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < count; ++i) {
      kv::DeviceResponse r;
      EXPECT_EQ(decoder.GetDecodedResponse(ctx, i, r), 0);
      EXPECT_TRUE(r.IsComplete);
      out.push_back(summary(r));
    }
    return out;
  }

  // Builds 'kind:signature:values' with the kind as its enum number and the values joined by '|'.
  // Numbers use the shortest to_chars form, so -3.25 stays -3.25 and 100. prints as 100. A byte
  // block shows as 'B' plus its size.
  static std::string summary(const kv::DeviceResponse &r) {
    std::string s = std::to_string(static_cast<int>(r.Kind)) + ":" + r.Params.Signature + ":";
    for (std::int32_t i = 0; i < r.Params.Count; ++i) {
      const auto &v = r.Params.Values[static_cast<std::size_t>(i)];
      s += i > 0 ? "|" : "";
      if (const double *d = std::get_if<double>(&v)) {
        char buf[64];
        s.append(buf, std::to_chars(buf, buf + sizeof buf, *d).ptr);
      } else if (const std::string *t = std::get_if<std::string>(&v)) {
        s += *t;
      } else {
        s += "B" + std::to_string(std::get<std::vector<std::uint8_t>>(v).size());
      }
    }
    return s;
  }
};

// errorCodes lists every queued error, including those from frames whose result is still 0.
struct FrameCase {
  const char *name;
  std::string bytes;
  std::int32_t result;
  kv::FrameClass frameClass;
  std::vector<std::string> responses;
  std::vector<std::int32_t> errorCodes;
};

// The summaries show these kinds: 0 data, 1 *OK, 2 *HUH, 3 *ERR, 4 *PUP or the first response of a
// '!' frame without a keyword, 5 *FLT, 6 a binary block. 'x' starts a hex field read as signed
// 32-bit, so xFFFFFFFF is -1.
std::vector<FrameCase> frameCases() {
  using kv::FrameClass;
  // Only eight values are kept, and a ninth raises 33. A bad decimal character (36) or bad hex
  // digit (37) is skipped, so 12a4 gives 124 and x1g2 gives 0x12 = 18. More than eight hex digits
  // raises 37 and keeps the first eight, though leading zeros do not count. A bad or cut escape
  // raises 38 and is dropped from the text. A block sends its length little-endian in the two
  // bytes after ESC, then four checksum bytes, then the payload.
  return {
      {"ok", "$*OK\r", 0, FrameClass::Response, {"1::"}, {}},
      {"numbers and text", "$12,-3.25,'ab\r", 0, FrameClass::Response, {"0:NNS:12|-3.25|ab"}, {}},
      {"hex is 32-bit signed",
       "$x7FFFFFFF,xFFFFFFFF,x1f\r",
       0,
       FrameClass::Response,
       {"0:NNN:2147483647|-1|31"},
       {}},
      {"escapes decode once", "$'a%3Ab%25c\r", 0, FrameClass::Response, {"0:S:a:b%c"}, {}},
      {"three responses", "$1:2:3\r", 0, FrameClass::Response, {"0:N:1", "0:N:2", "0:N:3"}, {}},
      {"async without keyword", "!'abc'\r", 0, FrameClass::Async, {"4:S:abc'"}, {}},
      {"async system error",
       "!*ERR,0,x4,3,1,1500,'abc'\r",
       0,
       FrameClass::Async,
       {"3:NNNNNS:0|4|3|1|1500|abc'"},
       {}},
      {"async second response is data", "!*PUP:5\r", 0, FrameClass::Async, {"4::", "0:N:5"}, {}},
      {"keywords",
       "$*HUH,1,3,90:*FLT,2,'m:*PUP\r",
       0,
       FrameClass::Response,
       {"2:NNN:1|3|90", "5:NS:2|m", "4::"},
       {}},
      {"decimals", "$0.5,-0.125,-7,100.\r", 0, FrameClass::Response, {"0:NNNN:0.5|-0.125|-7|100"}, {}},
      {"ninth value last",
       "$1,2,3,4,5,6,7,8,9\r",
       33,
       FrameClass::Response,
       {"0:NNNNNNNN:1|2|3|4|5|6|7|8"},
       {33}},
      {"ninth value then more",
       "$1,2,3,4,5,6,7,8,9:5\r",
       0,
       FrameClass::Response,
       {"0:NNNNNNNN:1|2|3|4|5|6|7|8", "0:N:5"},
       {33}},
      {"bad decimal character", "$12a4\r", 0, FrameClass::Response, {"0:N:124"}, {36}},
      {"second decimal point", "$1.5.5\r", 0, FrameClass::Response, {"0:N:1.55"}, {36}},
      {"bad hex character", "$x1g2\r", 0, FrameClass::Response, {"0:N:18"}, {37}},
      {"over-long hex field", "$x123456789\r", 0, FrameClass::Response, {"0:N:305419896"}, {37}},
      {"hex leading zeros", "$x00000000FF\r", 0, FrameClass::Response, {"0:N:255"}, {}},
      {"unknown keyword", "$*FOO\r", 32, FrameClass::Response, {"0::"}, {32}},
      {"bad escape", "$'a%4Gb\r", 0, FrameClass::Response, {"0:S:ab"}, {38}},
      {"escape cut by CR", "$'a%4\r", 0, FrameClass::Response, {"0:S:a"}, {38}},
      {"escape cut by CR at once", "$'a%\r", 0, FrameClass::Response, {"0:S:a"}, {38}},
      {"escape cut by comma", "$'a%,5\r", 0, FrameClass::Response, {"0:SN:a|5"}, {38}},
      {"bad field type", "$,1\r", 31, FrameClass::Response, {}, {31}},
      {"empty frame", "$\r", 31, FrameClass::Response, {}, {31}},
      {"garbage", "zz\r", 30, FrameClass::None, {}, {30}},
      {"lone CR", "\r", 30, FrameClass::None, {}, {30}},
      {"binary block",
       std::string("!\x1b\x03\x00\x01\x02\x03\x04xyz$", 12),
       0,
       FrameClass::Async,
       {"6:B:B3"},
       {}},
      {"empty block", std::string("$\x1b\x00\x00\x00\x00\x00\x00!", 9), 0, FrameClass::Response, {"6::"}, {}},
  };
}

void expectCase(const FrameCase &c, std::size_t step) {
  DecoderWorld w;
  w.link.arriveInPieces(c.bytes, step);
  EXPECT_EQ(w.decode(), c.result) << c.name << " step " << step;
  std::int32_t count = 0;
  EXPECT_EQ(w.decoder.GetDecodedFrameInfo(count), c.frameClass) << c.name;
  EXPECT_EQ(w.responses(), c.responses) << c.name << " step " << step;
  std::vector<std::int32_t> codes;
  for (const auto &e : drainErrors(w.errors, 1)) {
    codes.push_back(e.code);
  }
  EXPECT_EQ(codes, c.errorCodes) << c.name;
}

TEST(FrameDecoder, DecodesEachFrameKind) {
  for (const FrameCase &c : frameCases()) {
    expectCase(c, c.bytes.size());
  }
}

TEST(FrameDecoder, FrameSplitOverManyReadsDecodesLikeOneRead) {
  for (const FrameCase &c : frameCases()) {
    // Pieces of 1, 2, 3 and 5 bytes cut the frames inside markers, escapes, hex fields and block
    // headers.
    for (std::size_t step : {1u, 2u, 3u, 5u}) {
      expectCase(c, step);
    }
  }
}

// The first dump line is the state at the bad byte, 'a' at index 3 of the 6. The second is the
// state once the frame ended, idle at the CR at index 5. The result stays 0 because the frame is
// used.
TEST(FrameDecoder, ErrorInAFieldCarriesTwoDumpLinesAndTheFrameIsUsed) {
  DecoderWorld w;
  w.link.arrive("$12a4\r");
  EXPECT_EQ(w.decode(), 0);
  const auto errors = drainErrors(w.errors, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(
      detailLines(errors[0].detail),
      (std::vector<std::string>{
          "Invalid character 'a' #97.",
          "Frame decoder:  Class 1, State 5, Sub-State 0, Look Ahead 0, Response Count 0, Response Kind 0, "
          "Position 3 / 6",
          "Frame decoder:  Idle, Position 5 / 6"}));
}

TEST(FrameDecoder, FrameErrorsNameTheByteAndTheSkip) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // The skip line appears only when bytes remain to be skipped. Keywords are matched with their
  // case, so Ok is unknown. In the last case, 0x01 0x40 read little-endian is 0x4001 = 16385, one
  // more than the block size accepted below.
  const Case cases[] = {
      {"z\r",
       {"The character 'z' #122 is not a valid start of frame marker.",
        "Ignoring the rest of the frame.  Scan to the end marker.",
        "Frame decoder:  Scanning to end of text frame, Position 0 / 2"}},
      // A CR that ends the frame does not claim a skip that does not happen.
      {"\r",
       {"The character #13 is not a valid start of frame marker.", "Frame decoder:  Idle, Position 0 / 1"}},
      {"$:\r",
       {"The character ':' #58 is not a valid field type marker.",
        "Ignoring the rest of the frame.  Scan to the end marker.",
        "Frame decoder:  Scanning to end of text frame, Position 1 / 3"}},
      {"$*Ok\r",
       {"The keyword 'Ok' is of an unknown type.", "Ignoring the rest of the frame.  Scan to the end marker.",
        "Frame decoder:  Idle, Position 4 / 5"}},
      {std::string("!\x1b\x01\x40", 4) + "$",
       {"Frame length specified as 16385 bytes.",
        "Frame decoder:  Scanning to end of binary frame., Position 3 / 5"}},
  };
  for (const Case &c : cases) {
    DecoderWorld w;
    w.link.arrive(c.bytes);
    w.decode();
    const auto errors = drainErrors(w.errors, 1);
    ASSERT_EQ(errors.size(), 1u) << c.bytes;
    EXPECT_EQ(detailLines(errors[0].detail), c.lines);
  }
}

// Several frames in one stream: the result of each DecodeFrame call in turn.
TEST(FrameDecoder, ResynchronisesAfterBadInput) {
  struct Case {
    const char *name;
    std::string bytes;
    std::vector<std::int32_t> results;
  };
  // The broken escape returns 0 because an escape error keeps the frame. The over-long block
  // returns 39, and its junk is skipped before *OK.
  const Case cases[] = {
      {"garbage before a frame", "zz\r$*OK\r", {30, 0}},
      {"lone CR does not swallow the next frame", "\r$*OK\r", {30, 0}},
      {"empty frame does not swallow the next frame", "$\r$*OK\r", {31, 0}},
      {"dangling comma does not swallow the next frame", "$1,\r$*OK\r", {31, 0}},
      {"broken escape does not swallow the next frame", "$'%\r$*OK\r", {0, 0}},
      {"over-long block skips to the next marker", std::string("!\x1b\x01\x40", 4) + "junk\r$*OK\r", {39, 0}},
      {"block then the next frame", std::string("!\x1b\x02\x00\0\0\0\0ab", 10) + "$*OK\r", {0, 0}},
  };
  for (const Case &c : cases) {
    DecoderWorld w;
    w.link.arrive(c.bytes);
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      EXPECT_EQ(w.decode(), c.results[i]) << c.name << " frame " << i;
    }
    EXPECT_EQ(w.responses(), std::vector<std::string>{"1::"}) << c.name;
  }
}

// Index i holds i*7 mod 256. Since 7 is odd, every 256 bytes cover all byte values, markers
// included, so the payload must be counted rather than scanned. The checksum bytes 11 22 33 44,
// read little-endian, give 0x44332211.
TEST(FrameDecoder, BlockOfTheLimitIsAcceptedAndTheNextByteStartsTheNextFrame) {
  DecoderWorld w;
  std::string block(16384, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) {
    block[i] = static_cast<char>(i * 7); // holds "$", "!", CR and ESC bytes
  }
  w.link.arriveInPieces(std::string("!\x1b\x00\x40\x11\x22\x33\x44", 8) + block + "$7\r", 1000);
  ASSERT_EQ(w.decode(), 0);
  EXPECT_EQ(w.decoder.BlockChecksum, 0x44332211);
  kv::DeviceResponse r;
  ASSERT_EQ(w.decoder.GetDecodedResponse(w.ctx, 0, r), 0);
  EXPECT_EQ(r.Kind, kv::ResponseKind::DataBlock);
  const auto &bytes = std::get<std::vector<std::uint8_t>>(r.Params.Values[0]);
  ASSERT_EQ(bytes.size(), 16384u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), block);
  ASSERT_EQ(w.decode(), 0);
  EXPECT_EQ(w.responses(), std::vector<std::string>{"0:N:7"});
}

// 250 ms of silence after '$*O' ends the call with 34, with the dump at state 2 and position 3 of
// 3. Exactly 200 ms is still accepted.
TEST(FrameDecoder, SilenceOfMoreThan200MsInsideAFrameTimesOut) {
  DecoderWorld w;
  w.link.arrive("$*O");
  w.link.arrive("K\r", 250);
  EXPECT_EQ(w.decode(), 34);
  const auto errors = drainErrors(w.errors, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, 34);
  EXPECT_EQ(
      detailLines(errors[0].detail),
      (std::vector<std::string>{"Waited at least 200 ms for more data.",
                                "Frame decoder:  Class 1, State 2, Sub-State 0, Look Ahead 0, Response Count "
                                "0, Response Kind 0, Position 3 / 3"}));
  // The late bytes are rejected as a frame of their own and skipped to their CR.
  EXPECT_EQ(w.decode(), 30);

  DecoderWorld patient;
  patient.link.arrive("$*O");
  patient.link.arrive("K\r", 200);
  EXPECT_EQ(patient.decode(), 0);
  EXPECT_EQ(patient.responses(), std::vector<std::string>{"1::"});
}

// The clock starts 100 ms before the 32-bit tick count wraps, so both gaps cross the wrap. They
// must still measure as 150 and 250 ms and give 0 and 34.
TEST(FrameDecoder, SilenceLimitHoldsAcrossTheWrapOfThe32BitTickCount) {
  for (const auto &[gap, result] : {std::pair{150, 0}, std::pair{250, 34}}) {
    DecoderWorld w;
    w.clock.now = 0xFFFFFFFFLL - 100; // the 32-bit tick count wraps during the wait
    w.link.arrive("$*O");
    w.link.arrive("K\r", gap);
    EXPECT_EQ(w.decode(), result) << gap;
  }
}

// \xff\xff is a block length of 65535, over the limit, so the decoder is skipping when it times
// out. In both cases the time-out must leave it ready for the next frame.
TEST(FrameDecoder, TimeOutInsideAnEscapeOrBlockDoesNotStallLaterFrames) {
  // A time-out inside an escape, and one while skipping an over-long block.
  const std::string cut[] = {"$'ab%", std::string("!\x1b\xff\xff", 4)};
  for (const std::string &bytes : cut) {
    DecoderWorld w;
    w.link.arrive(bytes);
    EXPECT_EQ(w.decode(), 34);
    w.link.arrive("$*OK\r");
    EXPECT_EQ(w.decode(), 0);
    EXPECT_EQ(w.responses(), std::vector<std::string>{"1::"});
  }
}

// Each byte restarts the silence limit; the transaction's deadline does not
// move. Bytes that trickle in (one frame that never ends) and whole frames that
// keep coming both stop at the deadline.
TEST(FrameDecoder, TheTransactionDeadlineEndsAWaitThatBytesKeepAlive) {
  constexpr std::int64_t kDeadline = kv::FrameDecoder::kResponseDeadlineMs;
  static_assert(kDeadline > kv::FrameDecoder::kSilenceLimitMs);

  // Bytes every 150 ms never trip the silence limit, so only the deadline started by sent ends the
  // call, exactly kDeadline ms after the start. The partial text field is kept, and once
  // responseTimer is cleared a CR completes it.
  DecoderWorld trickle;
  kv::WaitTimer sent;
  sent.StartWaitTimer(trickle.clock);
  trickle.ctx.responseTimer = &sent;
  const std::int64_t start = trickle.clock.now;
  trickle.link.arrive("$'a");
  for (int i = 0; i < 100; ++i) {
    trickle.link.arrive("b", 150); // never silent for 200 ms, never ends
  }
  EXPECT_EQ(trickle.decode(), 34);
  EXPECT_EQ(trickle.clock.now - start, kDeadline);
  const auto errors = drainErrors(trickle.errors, 1);
  ASSERT_EQ(errors.size(), 1u);
  const auto lines = detailLines(errors[0].detail);
  EXPECT_EQ(lines[0],
            "Waited " + std::to_string(kDeadline) +
                " ms in all for the response: bytes kept arriving, but the response frame did not.");
  EXPECT_EQ(lines[1].rfind("Frame decoder:  Class 1, State 3,", 0), 0u) << lines[1];
  // The frame being read is kept: later bytes complete it.
  EXPECT_EQ(trickle.decoder.State, kv::FrameDecoder::TextField);
  trickle.ctx.responseTimer = nullptr;
  trickle.link.arrive("\r");
  EXPECT_EQ(trickle.decode(), 0);
  EXPECT_EQ(trickle.responses().size(), 1u);

  // Whole notices every 100 ms: each call decodes one until the deadline has
  // passed; then the call stops before reading again, the remaining notices wait.
  DecoderWorld notices;
  notices.ctx.responseTimer = &sent;
  sent.StartWaitTimer(notices.clock);
  for (int i = 0; i < 100; ++i) {
    notices.link.arrive("!'n" + std::to_string(i) + "\r", 100);
  }
  int decoded = 0;
  std::int32_t result = 0;
  // Notices arrive 100 ms apart and each 0 is one decoded notice, so kDeadline/100 decode before
  // 34. The decoder is left between frames.
  while ((result = notices.decode()) == 0 && decoded < 100) {
    ++decoded;
  }
  EXPECT_EQ(result, 34);
  EXPECT_EQ(decoded, kDeadline / 100);
  EXPECT_EQ(notices.decoder.State, kv::FrameDecoder::StartMarker);

  // Without a deadline (a decoder used outside a transaction) only silence ends the wait.
  DecoderWorld unbounded;
  // With responseTimer null, 150 ms gaps never reach the silence limit, so the frame completes
  // however long it takes.
  for (int i = 0; i < 30; ++i) {
    unbounded.link.arrive(i == 0 ? "$'a" : "b", 150);
  }
  unbounded.link.arrive("\r", 150);
  EXPECT_EQ(unbounded.decode(), 0);
}

// Both payload bytes arrive, yet the call times out. The block counts as complete only once a
// further byte follows it, as '$' or '!' does in the table cases.
TEST(FrameDecoder, BlockThatIsTheLastThingSentTimesOut) {
  DecoderWorld w;
  w.link.arrive(std::string("!\x1b\x02\x00\0\0\0\0ab", 10));
  EXPECT_EQ(w.decode(), 34);
}

// The second read fails with 10005 after '$12,' was read. The decoder stays in FieldType, the
// error gains a line saying more bytes are awaited, and the next call reads '34\r' and completes
// the frame.
TEST(FrameDecoder, PortErrorKeepsTheFrameForTheNextCall) {
  DecoderWorld w;
  w.link.arrive("$12,");
  w.link.arrive("34\r", 50);
  w.link.failRead(2, w.errors, 1, 10005); // the first read delivers "$12,", the second fails
  EXPECT_EQ(w.decode(), 10005);
  EXPECT_EQ(w.decoder.State, kv::FrameDecoder::FieldType);
  const auto errors = drainErrors(w.errors, 1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(detailLines(errors[0].detail).back(), "Waiting for additional frame bytes to process.");
  EXPECT_EQ(w.decode(), 0);
  EXPECT_EQ(w.responses(), std::vector<std::string>{"0:NN:12|34"});
}

// 40000 bytes without a CR overflow the 32769-byte buffer. Error 30 for the bad start byte and a
// buffer error are queued, and the call returns 34. The later CR ends the skipped frame with 30,
// and *OK then decodes.
TEST(FrameDecoder, FrameLongerThanTheBufferFailsAtOnceAndDecodingRecovers) {
  DecoderWorld w;
  w.link.arrive(std::string(40000, 'z'));
  EXPECT_EQ(w.decode(), 34);
  auto errors = drainErrors(w.errors, 1);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].code, 30);
  EXPECT_EQ(detailLines(errors[1].detail)[0], "The frame does not fit in the receive buffer of 32769 bytes.");
  w.link.arrive("\r$*OK\r");
  EXPECT_EQ(w.decode(), 30);
  EXPECT_EQ(w.decode(), 0);
  EXPECT_EQ(w.responses(), std::vector<std::string>{"1::"});
}

// kBufferSize - 4 letters plus "$'", '%' and the CR fill the buffer exactly. The escape cut by the
// CR queues one error, and the text keeps every letter.
TEST(FrameDecoder, EscapeCutByTheLastByteOfAFullBufferStaysInsideIt) {
  DecoderWorld w;
  // "$'", text, "%" and a CR that lands in the last slot of the buffer.
  const std::string text(kv::FrameDecoder::kBufferSize - 4, 'a');
  w.link.arrive("$'" + text + "%\r");
  EXPECT_EQ(w.decode(), 0);
  kv::DeviceResponse r;
  ASSERT_EQ(w.decoder.GetDecodedResponse(w.ctx, 0, r), 0);
  EXPECT_EQ(kv::parameterText(r.Params.Values[0]), text);
  EXPECT_EQ(drainErrors(w.errors, 1).size(), 1u);
}

// One read takes in both frames, and the FrameRX entry holds all of it, including the '$1\r' not
// yet decoded.
TEST(FrameDecoder, ReceivedBytesAreLoggedWithWhatFollows) {
  DecoderWorld w;
  w.link.arrive("$*OK\r$1\r");
  ASSERT_EQ(w.decode(), 0);
  kv::CommLogValue value;
  std::int32_t type = 0, kind = 0;
  kv::UtcTime t;
  ASSERT_TRUE(w.log.ReadCommLogEntry(value, type, kind, t));
  EXPECT_EQ(kind, static_cast<std::int32_t>(kv::CommLogKind::FrameRX));
  EXPECT_EQ(value.toText(), "$*OK\r$1\r");
}

// The log shows what came over the wire, not the text fields after their
// escapes were decoded.
TEST(FrameDecoder, ReceivedBytesAreLoggedAsTheyArrived) {
  // The first entry is the whole wire as read, escapes included. The second holds only the bytes
  // of the second frame, which the second call decodes from the buffer.
  DecoderWorld w;
  const std::string wire = "!'(simulated%29,'a%3Ab%25c:'%41\r$'x%3A\r";
  w.link.arrive(wire);
  ASSERT_EQ(w.decode(), 0);
  EXPECT_EQ(w.responses(), (std::vector<std::string>{"4:SS:(simulated)|a:b%c", "0:S:A"}));
  ASSERT_EQ(w.decode(), 0);
  EXPECT_EQ(w.responses(), std::vector<std::string>{"0:S:x:"});
  std::vector<std::string> logged;
  kv::CommLogValue value;
  std::int32_t type = 0, kind = 0;
  kv::UtcTime t;
  while (w.log.ReadCommLogEntry(value, type, kind, t)) {
    if (kind == static_cast<std::int32_t>(kv::CommLogKind::FrameRX)) {
      logged.push_back(value.toText());
    }
  }
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0], wire);
  EXPECT_EQ(logged[1], "$'x%3A\r");
}

TEST(FrameDecoder, ResponseIndexOutsideTheFrameGives35) {
  DecoderWorld w;
  w.link.arrive("$*OK\r");
  ASSERT_EQ(w.decode(), 0);
  kv::DeviceResponse r;
  EXPECT_EQ(w.decoder.GetDecodedResponse(w.ctx, 1, r), 35);
  EXPECT_EQ(w.decoder.GetDecodedResponse(w.ctx, -1, r), 35);
  const auto errors = drainErrors(w.errors, 1);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].detail, "Requesting response index 1, the highest valid index is 0");
}

// ResetDecoder drops the partial '$*O' and the 'K\r' still waiting on the link, so '$5\r' decodes
// alone. With the port closed, reset must not read at all.
TEST(FrameDecoder, ResetDropsWhatThePortAndTheBufferHold) {
  DecoderWorld w;
  w.link.arrive("$*O");
  EXPECT_EQ(w.decode(), 34);
  w.link.arrive("K\r");
  w.decoder.ResetDecoder(w.ctx);
  w.link.arrive("$5\r");
  EXPECT_EQ(w.decode(), 0);
  EXPECT_EQ(w.responses(), std::vector<std::string>{"0:N:5"});

  // A closed port is not read, so no "not open" error is queued.
  DecoderWorld closed;
  closed.link.open = false;
  closed.decoder.ResetDecoder(closed.ctx);
  EXPECT_EQ(closed.link.reads, 0);
}

// Bytes from 32 upward are quoted with their number; control bytes such as 13 and 31 show only the
// number.
TEST(DescribeByte, NamesPrintableBytesWithTheirCharacter) {
  EXPECT_EQ(kv::DescribeByte('$'), "'$' #36");
  EXPECT_EQ(kv::DescribeByte(' '), "' ' #32");
  EXPECT_EQ(kv::DescribeByte(13), "#13");
  EXPECT_EQ(kv::DescribeByte(31), "#31");
}

} // namespace
