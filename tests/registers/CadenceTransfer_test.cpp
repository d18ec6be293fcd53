// The cadence transfer and the start/stop that the generator panel and kv5220
// share, end to end against the simulated instrument.
#include "app/registers/CadenceTransfer.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

namespace {

using kvtest::SimWorld;
using Commands = std::vector<std::string>;

// A sequencer text of `length` characters that needs no escaping on the wire.
std::string plainText(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) {
    text += static_cast<char>('a' + i % 26);
  }
  return text;
}

std::string heldText(SimWorld &w) {
  std::string held;
  w.sim->inspect([&](const kvsim::Instrument &i) { held = i.sequencer().text(); });
  return held;
}

TEST(CadenceTransfer, TextGoesOutInChunksOf128ThenTheCountIsChecked) {
  SimWorld w;
  const std::string text = plainText(300);
  const kv::SequenceTransfer t = kv::LoadSequence(w.api, w.id, text);
  EXPECT_TRUE(t.complete) << t.message;
  EXPECT_EQ(t.result, 0);
  EXPECT_EQ(t.sent, 300);
  EXPECT_EQ(t.held, 300);
  EXPECT_EQ(t.message, "");
  EXPECT_EQ(heldText(w), text);
  // Stop first, then "=" for the first chunk and "+=" for the others (128, 128, 44).
  EXPECT_EQ(w.newCommands(), (Commands{"#10(0)", ">26=0", ">9='" + text.substr(0, 128),
                                       ">9+='" + text.substr(128, 128), ">9+='" + text.substr(256), "?9"}));
}

TEST(CadenceTransfer, AnEmptyTextStillReplacesTheOldOne) {
  SimWorld w;
  ASSERT_TRUE(kv::LoadSequence(w.api, w.id, plainText(10)).complete);
  w.newCommands();
  const kv::SequenceTransfer t = kv::LoadSequence(w.api, w.id, "");
  EXPECT_TRUE(t.complete);
  EXPECT_EQ(heldText(w), "");
  EXPECT_EQ(w.newCommands(), (Commands{"#10(0)", ">26=0", ">9='", "?9"}));
}

TEST(CadenceTransfer, ATextTheInstrumentCannotHoldIsReportedWithItsCounts) {
  kvsim::SimulatorOptions o;
  o.instrument.sequencerCapacity = 200;
  SimWorld w(o);
  const kv::SequenceTransfer t = kv::LoadSequence(w.api, w.id, plainText(300));
  EXPECT_FALSE(t.complete);
  EXPECT_EQ(t.result, 0);
  EXPECT_EQ(t.sent, 300);
  // The second chunk would overflow and is refused; the third (44) still fits.
  EXPECT_EQ(t.held, 172);
  EXPECT_EQ(t.space, 28);
  EXPECT_EQ(t.message,
            "Unable to transfer the ringing cadence.  \n172 bytes sent, should be 300.  Space for 28 "
            "more characters.");
}

TEST(CadenceTransfer, AFailedCountReadIsNotAComplete) {
  SimWorld w;
  // The count read is the sixth command frame from here: stop (2 frames), 3 chunks, count.
  kvsim::FaultOptions f;
  f.dropEvery = static_cast<int>(w.sim->framesReceived()) + 6;
  w.sim->setFaults(f);
  const kv::SequenceTransfer t = kv::LoadSequence(w.api, w.id, plainText(300));
  EXPECT_FALSE(t.complete);
  EXPECT_EQ(t.result, 34);
  EXPECT_EQ(t.message, "Unable to read how much of the ringing cadence the instrument holds.");
}

TEST(CadenceTransfer, SetStateStopsBothAndRunsOnlyWhenEnabled) {
  SimWorld w;
  ASSERT_TRUE(kv::LoadSequence(w.api, w.id, "#26(1)").complete);
  w.newCommands();
  EXPECT_EQ(kv::SetState(w.api, w.id, true), 0);
  EXPECT_EQ(w.newCommands(), (Commands{"#10(0)", ">26=0", "#10(2)"}));
  EXPECT_EQ(kv::SetState(w.api, w.id, false), 0);
  EXPECT_EQ(w.newCommands(), (Commands{"#10(0)", ">26=0"}));
}

TEST(CadenceTransfer, SetStateSendsEveryStepAndReturnsTheFirstFailure) {
  SimWorld w;
  kvsim::FaultOptions f;
  f.dropEvery = static_cast<int>(w.sim->framesReceived()) + 1; // the sequencer stop goes unanswered
  w.sim->setFaults(f);
  EXPECT_EQ(kv::SetState(w.api, w.id, true), 34);
  EXPECT_EQ(w.newCommands(), (Commands{"#10(0)", ">26=0", "#10(2)"}));
  EXPECT_EQ(kv::SetState(w.api, 0, false), 2); // nothing is sent to a closed ID
  EXPECT_EQ(w.newCommands(), Commands{});
}

} // namespace
