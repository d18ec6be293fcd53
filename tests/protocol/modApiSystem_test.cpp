// Connections and transactions through the real transport, against a scripted
// instrument on a pseudo-terminal.
#include "app/protocol/modApiSystem.h"
#include "protocol/ScriptedLink.h"
#include "sim/Simulator.h"
#include "support/ScriptedPeer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

using kvtest::detailLines;
using kvtest::drainErrors;
using kvtest::ScriptedPeer;

// Bundles everything one test needs. Members are built in declaration order, so `log` and `ports`
// exist before `api`, whose constructor takes them. Port 3 is pointed at the scripted peer, so
// each test talks to its own pseudo-terminal.
struct World {
  kv::CommLog log;
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::ApiSystem api{log, ports, kv::SystemClock::instance()};
  ScriptedPeer peer;
  std::int32_t id = 0;

  // Maps port 3 to the peer's slave device, so opening "COM: 3" reaches the scripted peer instead
  // of a real serial port.
  World() { ports.setOverride(3, peer.slavePath()); }
  // Writes the ID assigned by the API into `id`; the first opening in a fresh World gets 1.
  std::int32_t open() { return api.OpenDevice("COM: 3", id); }
  // Draining consumes the errors, so a second call returns only errors queued after the first
  // call.
  std::vector<kvtest::QueuedError> errors() { return drainErrors(api.errors(), id); }
  // Keeps only the codes, in queue order, for tests that compare whole sequences such as {59, 34}.
  std::vector<std::int32_t> errorCodes() {
    std::vector<std::int32_t> codes;
    for (const auto &e : errors()) {
      codes.push_back(e.code);
    }
    return codes;
  }
  // Passing true runs the transaction at once and waits for its answer. The batch tests pass false
  // and then call SendQueuedCommands.
  std::int32_t get(std::int32_t reg, const std::string &sig, kv::ParameterList &out) {
    return api.CommandGet(id, true, reg, sig, out);
  }
};

// Answers each frame with `reply(frame, id)` where id is the frame's ID.
ScriptedPeer::Handler replying(std::function<std::string(const std::string &id)> reply) {
  // The identity read that opening sends ("?1:@1") still gets the default answer, so a handler
  // built here does not break an opening. Every other frame gets `reply` with that frame's ID.
  return [reply](const std::string &frame) {
    return frame == "?1:@1" ? ScriptedPeer::wellBehaved(frame) : reply(ScriptedPeer::frameId(frame));
  };
}

TEST(ApiSystem, OpensReadsTheIdentityAndCloses) {
  World w;
  ASSERT_EQ(w.open(), 0);
  EXPECT_EQ(w.id, 1);
  EXPECT_TRUE(w.api.IsDeviceOpen(1));
  // Opening sends exactly one frame: the identity read of register 1, with frame ID 1.
  EXPECT_EQ(w.peer.frames(), std::vector<std::string>{"?1:@1"});

  bool isOpen = false;
  std::string name, settings;
  EXPECT_EQ(w.api.GetConnectionInfo(1, isOpen, name, settings), 0);
  EXPECT_TRUE(isOpen);
  EXPECT_EQ(name, "COM: 3");
  EXPECT_EQ(settings, "115200,n,8,1");

  EXPECT_EQ(w.api.CloseDevice(1), 0);
  EXPECT_FALSE(w.api.IsDeviceOpen(1));
  // Closing an ID that is already closed gives the same 2 as an ID that was never valid.
  EXPECT_EQ(w.api.CloseDevice(1), 2);
  EXPECT_EQ(w.api.GetConnectionInfo(1, isOpen, name, settings), 2);
  // A failing GetConnectionInfo still resets its outputs, so a caller never sees the old name.
  EXPECT_FALSE(isOpen);
  EXPECT_EQ(name, "");
  EXPECT_TRUE(w.errors().empty());
}

// None of these IDs is open: 0 and -1, and 5 and 101, which were never opened. Every entry point
// must give 2 without sending anything.
TEST(ApiSystem, ClosedOrInvalidIdsGiveTwo) {
  World w;
  kv::ParameterList p;
  std::int32_t count = -1;
  std::string text = "x";
  kv::ResponseKind kind{};
  kv::DeviceResponse response;
  for (std::int32_t id : {0, 5, 101, -1}) {
    EXPECT_EQ(w.api.CommandGet(id, true, 1, "N", p), 2);
    EXPECT_EQ(w.api.CommandSet(id, true, 1, kv::SetOperator::Assign, kv::MakeParameters({1})), 2);
    EXPECT_EQ(w.api.CommandDo(id, true, 1, {}, "", p), 2);
    EXPECT_EQ(w.api.SendQueuedCommands(id), 2);
    EXPECT_EQ(w.api.GetQueuedResponse(id, 0, count, response), 2);
    EXPECT_EQ(w.api.GetAsyncCount(id, count), 2);
    // `count` started at -1, so this shows that the failing call still writes 0.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(w.api.GetAsyncResponse(id, 0, kind, p, text), 2);
    EXPECT_EQ(w.api.ClearAsync(id), 2);
    EXPECT_EQ(w.api.SendRawText(id, "x"), 2);
    EXPECT_EQ(w.api.ReceiveRawText(id, text, 10), 2);
    // `text` started as "x", so the failing raw receive clears it.
    EXPECT_EQ(text, "");
  }
  EXPECT_TRUE(w.peer.frames().empty());
}

TEST(ApiSystem, TransactionsReturnTheResponseValues) {
  World w;
  ASSERT_EQ(w.open(), 0);
  // The handler is chosen by frame prefix. The GET of register 21 answers three fields, and the DO
  // of register 4 answers a hex number and a text.
  w.peer.setHandler([](const std::string &frame) {
    const std::string id = ScriptedPeer::frameId(frame);
    if (frame.rfind("?21:", 0) == 0) {
      return "$25.5,3,'Hz:" + id + ",0\r";
    }
    if (frame.rfind("#4(", 0) == 0) {
      return "$x10,'done:" + id + ",0\r";
    }
    return ScriptedPeer::wellBehaved(frame);
  });
  kv::ParameterList p;
  ASSERT_EQ(w.get(21, "NN", p), 0); // more fields than expected are accepted
  EXPECT_EQ(p.Signature, "NNS");
  EXPECT_EQ(kv::parameterNumber(p.Values[0]), 25.5);
  EXPECT_EQ(kv::parameterText(p.Values[2]), "Hz");

  ASSERT_EQ(w.api.CommandSet(w.id, true, 21, kv::SetOperator::Assign, kv::MakeParameters({25})), 0);
  ASSERT_EQ(w.api.CommandDo(w.id, true, 4, kv::MakeParameters({62, "a:b"}), "NS", p), 0);
  // The reply "$x10" is read as hex, so the DO's first value is 16.
  EXPECT_EQ(kv::parameterNumber(p.Values[0]), 16);
  EXPECT_EQ(kv::parameterText(p.Values[1]), "done");

  const auto frames = w.peer.frames();
  // The four frames are the identity read plus the three transactions. Frame IDs rise by one per
  // frame, from 1 to 4.
  ASSERT_EQ(frames.size(), 4u);
  EXPECT_EQ(frames[1], "?21:@2");
  EXPECT_EQ(frames[2], ">21=25:@3");
  // The colon in "a:b" goes out escaped, because a bare colon separates the parts of a frame, as
  // in "?21:@2".
  EXPECT_EQ(frames[3], "#4(62,'a%3Ab):@4");
  EXPECT_TRUE(w.errors().empty());
}

// Each case gives a bad reply, the result code it must cause and the first detail line. The last
// two detail lines always name the sent frame and the command context.
TEST(ApiSystem, ResponsesThatDoNotFitTheirCommandAreRefused) {
  struct Case {
    const char *name;
    std::string (*reply)(const std::string &id);
    std::int32_t result;
    std::string firstDetail;
  };
  const Case cases[] = {
      {"fewer fields", [](const std::string &id) { return "$5:" + id + ",0\r"; }, 51,
       "Expecting a command response signature of 'NN' but instead have received 'N'."},
      {"OK to a GET", [](const std::string &id) { return "$*OK:" + id + ",0\r"; }, 50,
       "Expecting a command response, but received response type of 1 instead."},
      {"missing frame ID", [](const std::string &) { return std::string("$5,6\r"); }, 58,
       "Received 1 responses, but was expecting 2."},
      {"HUH", [](const std::string &id) { return "$*HUH,13,1,63:" + id + ",0\r"; }, 56,
       "The specified register does not support the specified command (either 'GET', 'SET', "
       "or "
       "'DO').  Offending character is '?' (63).  At position 1."},
      {"garbage answer", [](const std::string &) { return std::string("zz\r"); }, 30,
       "The character 'z' #122 is not a valid start of frame marker."},
  };
  // A fresh World for each case keeps the GET at frame ID 2 and stops errors from one case leaking
  // into the next.
  for (const Case &c : cases) {
    World w;
    ASSERT_EQ(w.open(), 0);
    const auto reply = c.reply;
    w.peer.setHandler([reply](const std::string &frame) { return reply(ScriptedPeer::frameId(frame)); });
    kv::ParameterList p;
    EXPECT_EQ(w.get(5, "NN", p), c.result) << c.name;
    // A refused response leaves the output list empty.
    EXPECT_EQ(p.Count, 0);
    const auto errors = w.errors();
    ASSERT_FALSE(errors.empty()) << c.name;
    const auto lines = detailLines(errors[0].detail);
    EXPECT_EQ(lines.front(), c.firstDetail) << c.name;
    // '?5:@2' is the second frame of the connection, sent after the identity read.
    EXPECT_EQ(lines[lines.size() - 2], "Frame '?5:@2' was sent: True") << c.name;
    EXPECT_EQ(lines.back(), "Receiving 'GET' command response to register # 5") << c.name;
  }
}

// A plain value answer is refused for both commands. The SET gives 50 because it needs *OK, and
// the DO gives 51 because its signature is "S" and the answer is a number. One error is queued for
// each.
TEST(ApiSystem, SetNeedsAnOkAndDoItsSignature) {
  World w;
  ASSERT_EQ(w.open(), 0);
  w.peer.setHandler(replying([](const std::string &id) { return "$5:" + id + ",0\r"; }));
  EXPECT_EQ(w.api.CommandSet(w.id, true, 21, kv::SetOperator::Assign, kv::MakeParameters({25})), 50);
  kv::ParameterList p;
  EXPECT_EQ(w.api.CommandDo(w.id, true, 4, {}, "S", p), 51);
  const auto errors = w.errors();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(detailLines(errors[0].detail),
            (std::vector<std::string>{
                "Expecting an *OK response to the SET command, but received response type of 0 instead.",
                "Frame '>21=25:@2' was sent: True", "Receiving 'SET' command response to register # 21"}));
  EXPECT_EQ(detailLines(errors[1].detail).back(), "Receiving 'DO' command response to register # 4");
}

// Both commands are queued and go out in a single frame. The SetOperator value 3 appears on the
// wire as "&=".
TEST(ApiSystem, HuhToAnyCommandOfTheFrameGives56) {
  World w;
  ASSERT_EQ(w.open(), 0);
  w.peer.setHandler(
      [](const std::string &frame) { return "$7:*HUH,4,3,33:" + ScriptedPeer::frameId(frame) + ",0\r"; });
  kv::ParameterList p;
  ASSERT_EQ(w.api.CommandGet(w.id, false, 7, "N", p), 0);
  ASSERT_EQ(w.api.CommandSet(w.id, false, 8, static_cast<kv::SetOperator>(3), kv::MakeParameters({1})), 0);
  ASSERT_EQ(w.api.SendQueuedCommands(w.id), 0);
  std::int32_t count = 0;
  kv::DeviceResponse r;
  // Response 0 is a value answer, yet fetching it gives 56, because the same frame carried a HUH.
  EXPECT_EQ(w.api.GetQueuedResponse(w.id, 0, count, r), 56);
  EXPECT_EQ(w.peer.frames().back(), "?7:>8&=1:@2"); // one frame for both commands
  const auto errors = w.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(detailLines(errors[0].detail)[0],
            "Invalid operator used with the 'SET' command.  Offending character is '!' (33).  At "
            "position 3.");
}

TEST(ApiSystem, BatchPathSendsQueuedCommandsAndHandsOutEachResponse) {
  World w;
  ASSERT_EQ(w.open(), 0);
  // Sending while nothing is queued gives 57 and also queues error 57.
  EXPECT_EQ(w.api.SendQueuedCommands(w.id), 57);
  kv::ParameterList p;
  ASSERT_EQ(w.api.CommandGet(w.id, false, 7, "N", p), 0);
  ASSERT_EQ(w.api.CommandSet(w.id, false, 8, kv::SetOperator::Assign, kv::MakeParameters({1})), 0);
  ASSERT_EQ(w.api.SendQueuedCommands(w.id), 0);
  std::int32_t count = 0;
  kv::DeviceResponse r;
  ASSERT_EQ(w.api.GetQueuedResponse(w.id, 0, count, r), 0);
  EXPECT_EQ(w.peer.frames().back(), "?7:>8=1:@2");
  // The count is the number of responses the frame produced. Index 3 is past the end and gives 35.
  EXPECT_EQ(count, 3);
  EXPECT_EQ(kv::parameterNumber(r.Params.Values[0]), 7);
  ASSERT_EQ(w.api.GetQueuedResponse(w.id, 1, count, r), 0);
  EXPECT_EQ(r.Kind, kv::ResponseKind::Ok);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(w.api.GetQueuedResponse(w.id, 3, count, r), 35);
  // The frame went out once: sending again finds nothing queued.
  EXPECT_EQ(w.api.SendQueuedCommands(w.id), 57);
  const auto codes = w.errorCodes();
  // One code per failed call above, in call order: the empty send, the bad index, and the second
  // empty send.
  EXPECT_EQ(codes, (std::vector<std::int32_t>{57, 35, 57}));
}

TEST(ApiSystem, StaleFrameIsSkippedWith59) {
  World w;
  ASSERT_EQ(w.open(), 0);
  w.peer.setHandler(replying([](const std::string &id) {
    // The ID just before `id`, wrapping 0 to 99. For frame ID 2 this gives (2 + 99) % 100 = 1, so
    // the first answer carries the stale ID 1 and the second carries the right one.
    const int previous = (std::stoi(id) + 99) % 100;
    return "$5:" + std::to_string(previous) + ",0\r$6:" + id + ",0\r";
  }));
  kv::ParameterList p;
  ASSERT_EQ(w.get(5, "N", p), 0);
  // The stale frame is skipped with a 59, and the value 6 comes from the frame that follows it.
  EXPECT_EQ(kv::parameterNumber(p.Values[0]), 6);
  const auto errors = w.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code, 59);
  EXPECT_EQ(detailLines(errors[0].detail),
            (std::vector<std::string>{"Received frame ID 1 but sent frame ID 2",
                                      "Attempting to get another frame to re-sync."}));

  // When no right frame follows, the transaction times out.
  w.peer.setHandler([](const std::string &) { return std::string("$5:1,0\r"); });
  // Every answer now carries ID 1, but this GET is frame 3. Every frame is stale and the
  // transaction ends at time-out 34, after another 59.
  EXPECT_EQ(w.get(5, "N", p), 34);
  EXPECT_EQ(w.errorCodes(), (std::vector<std::int32_t>{59, 34}));
}

TEST(ApiSystem, AsyncFramesBeforeTheResponseAreBuffered) {
  World w;
  ASSERT_EQ(w.open(), 0);
  w.peer.setHandler(replying([](const std::string &id) {
    return "!*PUP,'KV-5220,'SN7,x5220,x10203,x1,xABCDEF\r!*ERR,0,x81,3,2,1500,'low:x9\r$8:" + id + ",0\r";
  }));
  kv::ParameterList p;
  // Both '!' frames arrive before the response frame. The GET still succeeds, and their contents
  // go into the asynchronous buffer.
  ASSERT_EQ(w.get(8, "N", p), 0);
  std::int32_t count = 0;
  ASSERT_EQ(w.api.GetAsyncCount(w.id, count), 0);
  ASSERT_EQ(count, 3);
  kv::ResponseKind kind{};
  std::string description;
  ASSERT_EQ(w.api.GetAsyncResponse(w.id, 0, kind, p, description), 0);
  EXPECT_EQ(kind, kv::ResponseKind::PowerUp);
  EXPECT_EQ(description,
            "Device boot information:  Name:  KV-5220, Serial Number:  SN7, Product ID:  5220, System "
            "Version Code:  x10203, Unit ID:  00000001 00ABCDEF");
  ASSERT_EQ(w.api.GetAsyncResponse(w.id, 1, kind, p, description), 0);
  EXPECT_EQ(kind, kv::ResponseKind::SystemError);
  EXPECT_EQ(description,
            "System error(s):  flags:  x81 = -Undervolt-EEPROM checksum failure, code:  3, count:  2, "
            "timestamp:   1.5 s, message:  low");
  ASSERT_EQ(w.api.GetAsyncResponse(w.id, 2, kind, p, description), 0);
  EXPECT_EQ(kind, kv::ResponseKind::Data);
  // Index 3 is past the three buffered entries and gives 4, with the detail checked next.
  EXPECT_EQ(w.api.GetAsyncResponse(w.id, 3, kind, p, description), 4);
  EXPECT_EQ(w.errors()[0].detail, "The passed 'ResponseIndex' parameter must be between 0 and 3.");
  // After ClearAsync the buffer is empty, so the count drops to 0.
  EXPECT_EQ(w.api.ClearAsync(w.id), 0);
  ASSERT_EQ(w.api.GetAsyncCount(w.id, count), 0);
  EXPECT_EQ(count, 0);
}

TEST(ApiSystem, The101stAsyncResponseReplacesThe100th) {
  World w;
  ASSERT_EQ(w.open(), 0);
  w.peer.setHandler(replying([](const std::string &id) {
    std::string bytes;
    // Sends 101 notices, a1 to a101, ahead of the response in one burst.
    for (int i = 1; i <= 101; ++i) {
      bytes += "!'a" + std::to_string(i) + "\r";
    }
    return bytes + "$8:" + id + ",0\r";
  }));
  kv::ParameterList p;
  ASSERT_EQ(w.get(8, "N", p), 0);
  std::int32_t count = 0;
  ASSERT_EQ(w.api.GetAsyncCount(w.id, count), 0);
  // The buffer holds at most 100 entries. The 101st notice overwrites the last slot, so index 98
  // keeps a99 and index 99 now holds a101.
  EXPECT_EQ(count, 100);
  kv::ResponseKind kind{};
  std::string description;
  ASSERT_EQ(w.api.GetAsyncResponse(w.id, 98, kind, p, description), 0);
  EXPECT_EQ(kv::parameterText(p.Values[0]), "a99");
  ASSERT_EQ(w.api.GetAsyncResponse(w.id, 99, kind, p, description), 0);
  EXPECT_EQ(kv::parameterText(p.Values[0]), "a101");
  // The overwrite queues a single error, code 55.
  EXPECT_EQ(w.errorCodes(), std::vector<std::int32_t>{55});
}

TEST(ApiSystem, FourTimeOutsInARowCloseTheDevice) {
  World w;
  ASSERT_EQ(w.open(), 0);
  // `silent` is written by the test and read by the peer's handler, both under `m`. An empty
  // answer means the peer sends nothing back.
  bool silent = true;
  std::mutex m;
  w.peer.setHandler([&](const std::string &frame) {
    std::lock_guard<std::mutex> lock(m);
    return silent ? std::string() : ScriptedPeer::wellBehaved(frame);
  });
  kv::ParameterList p;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.get(5, "N", p), 34);
  }
  {
    std::lock_guard<std::mutex> lock(m);
    silent = false;
  }
  // Three time-outs in a row, then a success. The success resets the run, so the next three
  // time-outs leave the device open.
  ASSERT_EQ(w.get(5, "N", p), 0); // a success starts the count again
  {
    std::lock_guard<std::mutex> lock(m);
    silent = true;
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(w.get(5, "N", p), 34);
  }
  EXPECT_TRUE(w.api.IsDeviceOpen(w.id));
  // The fourth time-out in a row closes the device and queues 54.
  EXPECT_EQ(w.get(5, "N", p), 34);
  EXPECT_FALSE(w.api.IsDeviceOpen(w.id));
  const auto errors = w.errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.back().code, 54);
  EXPECT_EQ(detailLines(errors.back().detail)[0], "Encountered 4 back-to-back time outs.");
  // The transport's own record is closed as well, not just the API's view of it.
  const auto *rec = w.api.transport().record(w.id);
  EXPECT_FALSE(rec->IsOpen);
}

TEST(ApiSystem, SilentPortGetsTwoAttemptsAndLeavesTheIdClosed) {
  World w;
  w.peer.setHandler([](const std::string &) { return std::string(); });
  // A silent port gives 34 after two identity attempts, "?1:@1" and "?1:@2". ID 1 is still handed
  // out but is not open.
  EXPECT_EQ(w.open(), 34);
  EXPECT_EQ(w.id, 1);
  EXPECT_FALSE(w.api.IsDeviceOpen(1));
  EXPECT_EQ(w.peer.frames(), (std::vector<std::string>{"?1:@1", "?1:@2"}));
  EXPECT_TRUE(w.api.transport().record(1)->IsOpen); // until the ID is opened again
  // Only the second attempt's errors stay queued.
  const auto codes = w.errorCodes();
  // The first attempt's errors were dropped when the second attempt began, so only the final 34
  // remains.
  EXPECT_EQ(codes, std::vector<std::int32_t>{34});

  w.peer.setHandler(ScriptedPeer::wellBehaved);
  EXPECT_EQ(w.open(), 0);
  EXPECT_EQ(w.id, 1);
  EXPECT_TRUE(w.api.IsDeviceOpen(1));
  // Reopening reuses ID 1 and restarts frame IDs at 1.
  EXPECT_EQ(w.peer.frames().back(), "?1:@1"); // frame IDs start over with each opening
}

TEST(ApiSystem, OpeningAnUnmappedPortLeavesTheErrorOnTheId) {
  World w;
  std::int32_t id = 0;
  // An unknown port name fails with 1001 but still assigns ID 1. `w.id` stays 0, so the errors are
  // drained from ID 1 directly.
  EXPECT_EQ(w.api.OpenDevice("LPT: 1", id), 1001);
  EXPECT_EQ(id, 1);
  EXPECT_FALSE(w.api.IsDeviceOpen(1));
  const auto errors = drainErrors(w.api.errors(), 1);
  ASSERT_EQ(errors.size(), 1u); // no "not open" noise from draining a closed port
  EXPECT_EQ(errors[0].detail, "Unknown port name specified:  LPT:");
}

TEST(ApiSystem, RawTextLeavesFramesHeldByTheDecoder) {
  World w;
  ASSERT_EQ(w.open(), 0);
  // The answer brings an asynchronous frame along, which the decoder holds unread.
  w.peer.setHandler(replying([](const std::string &id) { return "$8:" + id + ",0\r!'late\r"; }));
  kv::ParameterList p;
  ASSERT_EQ(w.get(8, "N", p), 0);

  // Bytes pushed by the peer without a request. The raw receive must return only these, not the
  // held frame.
  w.peer.send("raw bytes\r\n");
  std::string text;
  ASSERT_EQ(w.api.ReceiveRawText(w.id, text, 300), 0);
  EXPECT_EQ(text, "raw bytes\r\n");
  ASSERT_EQ(w.api.SendRawText(w.id, "?9"), 0);

  w.peer.setHandler(replying([](const std::string &id) { return "$9:" + id + ",0\r"; }));
  ASSERT_EQ(w.get(9, "N", p), 0);
  std::int32_t count = 0;
  ASSERT_EQ(w.api.GetAsyncCount(w.id, count), 0);
  // The held "late" frame reaches the asynchronous buffer only when the next transaction runs the
  // decoder.
  ASSERT_EQ(count, 1);
  kv::ResponseKind kind{};
  std::string description;
  ASSERT_EQ(w.api.GetAsyncResponse(w.id, 0, kind, p, description), 0);
  EXPECT_EQ(kv::parameterText(p.Values[0]), "late");
}

TEST(ApiSystem, PortClosedUnderTheConnectionGives1003) {
  World w;
  ASSERT_EQ(w.open(), 0);
  // Closing the port through the transport leaves the API's connection open. The GET therefore
  // reaches the send step and fails there with 1003.
  w.api.transport().ClosePort(w.id);
  kv::ParameterList p;
  EXPECT_EQ(w.get(5, "N", p), 1003);
  const auto errors = w.errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(detailLines(errors[0].detail),
            (std::vector<std::string>{"Port ID# 1 is not open.", "Sending command frame.",
                                      "Sending 'GET' command to register # 5"}));
}

// A connection through the real transport to the simulated instrument at "COM: 1".
struct SimulatedConnection {
  // The simulator is built first because it is declared first. Its start result and error are kept
  // rather than asserted, so the test body sees them, and port 1 is mapped to the simulator's
  // slave device.
  explicit SimulatedConnection(const kvsim::SimulatorOptions &options) : sim(options) {
    started = sim.start(&startError);
    ports.setOverride(1, sim.slavePath());
  }
  // The simulator's start error, else the result of opening the connection.
  std::int32_t open() {
    EXPECT_TRUE(started) << startError;
    // A failed start records a test failure carrying the simulator's message and returns -1
    // without trying to open.
    return started ? api.OpenDevice("COM: 1", id) : -1;
  }
  kvsim::Simulator sim;
  bool started = false;
  std::string startError;
  kv::CommLog log;
  kv::PortMap ports{nullptr, nullptr, nullptr};
  kv::ApiSystem api{log, ports, kv::SystemClock::instance()};
  std::int32_t id = 0;
};

// A lost response while the instrument keeps sending notices: each notice
// restarts the silence limit, so only the transaction's deadline ends the wait.
TEST(ApiSystem, ALostResponseAmongSteadyNoticesEndsAtTheDeadline) {
  kvsim::SimulatorOptions o;
  // The simulator sends notices every 50 ms, so bytes keep arriving while the GET waits.
  o.errorEveryMs = 50;
  o.faults.dropEvery = 2; // the identity read is answered, the GET after it is not
  SimulatedConnection c(o);
  ASSERT_EQ(c.open(), 0);
  kv::ApiSystem &api = c.api;
  kvsim::Simulator &sim = c.sim;
  const std::int32_t id = c.id;
  // Clearing here means the later count holds only notices that arrived during the lost GET.
  ASSERT_EQ(api.ClearAsync(id), 0); // notices that came with the identity read
  kv::ParameterList p;
  EXPECT_EQ(api.CommandGet(id, true, 21, "N", p), 34);
  const auto errors = drainErrors(api.errors(), id);
  ASSERT_EQ(errors.size(), 1u);
  const auto lines = detailLines(errors[0].detail);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "Waited " + std::to_string(kv::FrameDecoder::kResponseDeadlineMs) +
                " ms in all for the response: bytes kept arriving, but the response frame did not.");
  EXPECT_EQ(lines[1].rfind("Frame decoder:  ", 0), 0u);
  // The notices read meanwhile are kept for the main loop.
  std::int32_t buffered = 0;
  ASSERT_EQ(api.GetAsyncCount(id, buffered), 0);
  EXPECT_GT(buffered, 1);
  EXPECT_EQ(lines[2],
            std::to_string(buffered) + " asynchronous responses arrived meanwhile; they are buffered.");
  EXPECT_EQ(lines[3], "Frame '?21:@2' was sent: True");
  kv::ResponseKind kind{};
  std::string description;
  ASSERT_EQ(api.GetAsyncResponse(id, 0, kind, p, description), 0);
  EXPECT_EQ(kind, kv::ResponseKind::SystemError);
  // The connection goes on: the next frame is answered.
  EXPECT_EQ(api.CommandGet(id, true, 21, "N", p), 0);
  EXPECT_EQ(kv::parameterNumber(p.Values[0]), 20);
  sim.stop();
}

// The refresh loop's look at the connection finds an instrument that went
// away, before any exchange meets it; the cause is queued once.
TEST(ApiSystem, TheConnectionInfoNoticesAVanishedInstrument) {
  SimulatedConnection c(kvsim::SimulatorOptions{});
  ASSERT_EQ(c.open(), 0);
  kv::ApiSystem &api = c.api;
  const std::int32_t id = c.id;
  bool isOpen = false;
  std::string name, settings;
  ASSERT_EQ(api.GetConnectionInfo(id, isOpen, name, settings), 0);
  ASSERT_TRUE(isOpen);

  // The loop polls up to 200 times, 10 ms apart, until GetConnectionInfo stops returning 0. Every
  // passing poll must still report the connection open.
  c.sim.vanishPort();
  for (int i = 0; i < 200 && api.GetConnectionInfo(id, isOpen, name, settings) == 0; ++i) {
    ASSERT_TRUE(isOpen);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The poll that failed cleared `isOpen` and `name` and closed the ID, so later calls give 2.
  EXPECT_FALSE(isOpen);
  EXPECT_EQ(name, "");
  EXPECT_FALSE(api.IsDeviceOpen(id));
  EXPECT_EQ(api.GetConnectionInfo(id, isOpen, name, settings), 2);
  kv::ParameterList p;
  EXPECT_EQ(api.CommandGet(id, true, 21, "N", p), 2);
  const auto errors = drainErrors(api.errors(), id);
  ASSERT_EQ(errors.size(), 1u);
  // The closing read error is queued once, as 10000 plus the system's EIO, with its message text.
  EXPECT_EQ(errors[0].code, 10000 + EIO);
  EXPECT_EQ(errors[0].detail.rfind("Receiving from port access error:  Input/output error", 0), 0u)
      << errors[0].detail;
}

} // namespace
