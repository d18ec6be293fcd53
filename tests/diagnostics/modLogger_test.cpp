/*
 * Checks the CommLog ring with a clock that never moves, so every line starts "h14m05s23.456 : ".
 * FormatCommLogEntry takes the oldest entry and writes the time, the kind name right-aligned in
 * eight characters, the value's type code in parentheses and the value, and also returns the kind
 * and a colour. ReadCommLogEntry takes the oldest entry unformatted; the ring keeps the newest 499
 * and counts the rest as dropped, and a sink sees every entry as it is added.
 */
#include "app/diagnostics/modLogger.h"

#include <gtest/gtest.h>

namespace {

// Returns tick 0 and the same UTC time on every call, so expected texts can be exact.
class FixedClock : public kv::Clock {
public:
  std::int64_t tickMs() const override { return 0; }
  kv::UtcTime utcNow() const override { return now; }
  kv::UtcTime now{2026, 12, 0, 13, 14, 5, 23, 456};
};

// An Error entry comes back as kind 1 in dark red, and text values carry type code 8; once the
// ring is empty the call returns false and clears the text.
TEST(CommLog, FormatsTimeKindTypeAndValueOnOneLine) {
  FixedClock clock;
  kv::CommLog log(clock);
  log.AddCommLogEntry(
      kv::CommLogValue::text("DeviceID=1, Ecode=34, Description=Received no response to command."),
      kv::CommLogKind::Error);
  std::string text;
  std::int32_t kind = 0;
  kv::RgbColour colour;
  ASSERT_TRUE(log.FormatCommLogEntry(text, kind, colour));
  EXPECT_EQ(text, "h14m05s23.456 :    Error: (8) DeviceID=1, Ecode=34, Description=Received no response to command.");
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(colour, (kv::RgbColour{128, 0, 0}));
  EXPECT_FALSE(log.FormatCommLogEntry(text, kind, colour));
  EXPECT_EQ(text, "");
}

// 600 entries into a ring of 499: entries 0 to 100 are lost, so reading runs from 101 to 599 and
// droppedCount is 101 until InitCommLog resets it.
TEST(CommLog, RingKeepsTheNewest499OldestFirst) {
  FixedClock clock;
  kv::CommLog log(clock);
  for (int i = 0; i < 600; ++i) {
    log.AddCommLogEntry(kv::CommLogValue::int32(i), kv::CommLogKind::Comm);
  }
  kv::CommLogValue v;
  std::int32_t type = 0, kind = 0;
  kv::UtcTime t;
  int expected = 101;
  while (log.ReadCommLogEntry(v, type, kind, t)) {
    EXPECT_EQ(v.toText(), std::to_string(expected));
    ++expected;
  }
  EXPECT_EQ(expected, 600);
  EXPECT_EQ(log.droppedCount(), 101);
  log.InitCommLog();
  EXPECT_EQ(log.droppedCount(), 0);
}

TEST(CommLog, ASinkSeesEveryEntryAsItIsAdded) {
  FixedClock clock;
  kv::CommLog log(clock);
  std::vector<std::string> seen;
  // The sink runs on each of the 1200 adds, including those the ring later loses.
  log.setEntrySink([&](const kv::CommLogEntry &e) {
    kv::RgbColour colour;
    seen.push_back(kv::FormatCommLogLine(e, colour));
  });
  for (int i = 0; i < 1200; ++i) {
    log.AddCommLogEntry(kv::CommLogValue::int32(i), kv::CommLogKind::Comm);
  }
  ASSERT_EQ(seen.size(), 1200u);
  EXPECT_EQ(seen.front(), "h14m05s23.456 :     Comm: (3) 0");
  EXPECT_EQ(seen.back(), "h14m05s23.456 :     Comm: (3) 1199");
  // The ring itself still keeps only the newest 499, and says how many it lost.
  EXPECT_EQ(log.droppedCount(), 1200 - 499);
  std::string text;
  std::int32_t kind = 0;
  kv::RgbColour colour;
  ASSERT_TRUE(log.FormatCommLogEntry(text, kind, colour));
  // The oldest entry left is 1200 - 499 = 701.
  EXPECT_EQ(text, "h14m05s23.456 :     Comm: (3) 701");

  // A null sink stops the calls.
  log.setEntrySink(nullptr);
  log.AddCommLogEntry(kv::CommLogValue::int32(0), kv::CommLogKind::Comm);
  EXPECT_EQ(seen.size(), 1200u);
}

TEST(CommLog, ValueTextsByTypeCode) {
  struct Case {
    kv::CommLogValue value;
    std::string kindName;
    int kind;
    std::string tail;
  };
  const std::vector<Case> cases = {
      {kv::CommLogValue::bytes({'$', 'A', '\r', 'B'}), "FrameRX", 4, "(8209) $A\rB"},
      {kv::CommLogValue::unknown(9), "FrameTX", 3, "(9) (unconvertable)"},
      {kv::CommLogValue::int16(-7), "   (?\?\?)", 77, "(2) -7"},
      {kv::CommLogValue::real(0.25), "    Comm", 2, "(5)  .25"},
      {kv::CommLogValue::single(-1.5f), "    Comm", 2, "(4) -1.5"},
      {kv::CommLogValue::currency(12345), "    Comm", 2, "(6)  1.2345"},
      {kv::CommLogValue::boolean(true), "    Comm", 2, "(11) True"},
      {kv::CommLogValue::byte(200), "    Comm", 2, "(17) 200"},
  };
  FixedClock clock;
  kv::CommLog log(clock);
  for (const auto &c : cases) {
    log.AddCommLogEntry(c.value, c.kind);
    std::string text;
    std::int32_t kind = 0;
    kv::RgbColour colour;
    ASSERT_TRUE(log.FormatCommLogEntry(text, kind, colour));
    std::string name = c.kindName;
    // Pads each kind name on the left to eight characters, as the log does.
    if (name.size() < 8) {
      name.insert(0, 8 - name.size(), ' ');
    }
    EXPECT_EQ(text, "h14m05s23.456 : " + name + ": " + c.tail);
  }
}

} // namespace
