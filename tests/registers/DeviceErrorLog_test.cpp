// The walk of the instrument's internal-error log: it follows the chain of
// next indices to its end, and ends at a repeated index or after the counted
// entries, reporting the log as cut, whatever the instrument answers.
#include "app/registers/DeviceErrorLog.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using kv::DeviceErrorLogEntry;
using kv::DeviceErrorLogWalk;

// An instrument's log as a table: index -> (class, next). Index -1 is the
// first entry. A missing index fails the read.
struct FakeLog {
  // Each entry maps a log index to its class and the index of the next entry, and each case builds
  // its own table.
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> chain;
  std::vector<std::int32_t> asked;
  // Records every index asked for, in order, so a case can check the exact path of the walk. A
  // missing index returns 54, which the walk takes as a failed read. Code is 100 plus the number
  // of reads so far, so the first read gets 101.
  std::int32_t operator()(std::int32_t index, DeviceErrorLogEntry &entry, std::int32_t &next) {
    asked.push_back(index);
    const auto it = chain.find(index);
    if (it == chain.end()) {
      return 54;
    }
    entry.Class = it->second.first;
    entry.Code = 100 + static_cast<std::int32_t>(asked.size());
    next = it->second.second;
    return 0;
  }
};

// The lambda captures the log by reference, so the indices the walk asks for stay recorded in the
// caller's FakeLog after the walk returns.
DeviceErrorLogWalk walk(FakeLog &log, std::int32_t count) {
  return kv::WalkDeviceErrorLog(count, [&log](std::int32_t i, DeviceErrorLogEntry &e, std::int32_t &n) {
    return log(i, e, n);
  });
}

TEST(DeviceErrorLogWalk, EndsAtTheChainsEndARepeatOrTheCount) {
  struct Case {
    const char *what;
    std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> chain;
    std::int32_t count;
    std::vector<std::int32_t> asked;
    std::int32_t reads; // the reads that answered, listed or not
    // Entries kept in Entries. In these cases an entry with class -1 is read but not listed.
    std::size_t listed;
    bool cut;
    // -1 unless the walk stopped because an index came back.
    std::int32_t repeated;
  };
  // Tracing "an index given again": -1 leads to 1, 1 to 2, and 2 back to 1. The walk stops without
  // reading 1 a second time, so Reads is 3, Cut is set and RepeatedIndex is 1. In "a failed read"
  // the index 7 is asked for but fails, so Reads stays at 1.
  const std::vector<Case> cases = {
      {"a chain that ends", {{-1, {0, 1}}, {1, {2, 2}}, {2, {1, -1}}}, 3, {-1, 1, 2}, 3, 3, false, -1},
      {"entries without a class are read, not listed", {{-1, {-1, 4}}, {4, {3, -1}}}, 2, {-1, 4}, 2, 1, false, -1},
      {"an empty log", {{-1, {-1, -1}}}, 1, {-1}, 1, 0, false, -1},
      {"a failed read ends the walk, not cut", {{-1, {0, 7}}}, 5, {-1, 7}, 1, 1, false, -1},
      {"an index given again", {{-1, {0, 1}}, {1, {0, 2}}, {2, {0, 1}}}, 10, {-1, 1, 2}, 3, 3, true, 1},
      {"an index pointing at itself", {{-1, {0, 5}}, {5, {0, 5}}}, 10, {-1, 5}, 2, 2, true, 5},
      {"more entries than counted", {{-1, {0, 1}}, {1, {0, 2}}, {2, {0, 3}}, {3, {0, -1}}}, 2, {-1, 1}, 2, 2, true, -1},
      {"a count of nothing reads nothing", {{-1, {0, -1}}}, 0, {}, 0, 0, false, -1},
      {"a negative count reads nothing", {{-1, {0, -1}}}, -3, {}, 0, 0, false, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh FakeLog for each case, so asked starts empty.
    FakeLog log{c.chain, {}};
    const DeviceErrorLogWalk w = walk(log, c.count);
    EXPECT_EQ(log.asked, c.asked);
    EXPECT_EQ(w.Entries.size(), c.listed);
    EXPECT_EQ(w.Cut, c.cut);
    EXPECT_EQ(w.RepeatedIndex, c.repeated);
    EXPECT_EQ(w.Reads, c.reads);
  }
}

// Counts at, just above and far above the cap, up to the largest int32, must all end at
// kMaxDeviceErrorLogEntries.
TEST(DeviceErrorLogWalk, AnEndlessChainStopsAtTheCapWhateverTheCount) {
  // Every index leads to a new one: only the cap ends it.
  std::int32_t reads = 0;
  const auto endless = [&reads](std::int32_t index, DeviceErrorLogEntry &entry, std::int32_t &next) {
    ++reads;
    entry.Class = 1;
    // The next index is always new, so no repeat can stop the walk.
    next = index + 1;
    return 0;
  };
  for (const std::int32_t count : {kv::kMaxDeviceErrorLogEntries, kv::kMaxDeviceErrorLogEntries + 1, 2147483647}) {
    reads = 0;
    const DeviceErrorLogWalk w = kv::WalkDeviceErrorLog(count, endless);
    EXPECT_EQ(reads, kv::kMaxDeviceErrorLogEntries) << count;
    EXPECT_EQ(w.Entries.size(), static_cast<std::size_t>(kv::kMaxDeviceErrorLogEntries));
    EXPECT_TRUE(w.Cut);
  }
}

// The second argument is the count the instrument reported. The wording depends on the walk: a
// repeated index, entries beyond that count, or a count above the cap, which the text gives as
// 256.
TEST(DeviceErrorLogWalk, TheCutDetailSaysWhyAndHowFar) {
  DeviceErrorLogWalk repeated;
  repeated.Reads = 3;
  repeated.Cut = true;
  repeated.RepeatedIndex = 1;
  EXPECT_EQ(kv::DeviceErrorLogCutDetail(repeated, 10),
            "The log was cut after 3 entries: the instrument gave entry index 1 a second time. "
            "The log is cleared all the same.");
  DeviceErrorLogWalk counted;
  counted.Reads = 2;
  counted.Cut = true;
  EXPECT_EQ(kv::DeviceErrorLogCutDetail(counted, 2),
            "The log was cut after 2 entries: the entries went on past the 2 the instrument counted. "
            "The log is cleared all the same.");
  counted.Reads = kv::kMaxDeviceErrorLogEntries;
  EXPECT_EQ(kv::DeviceErrorLogCutDetail(counted, 100000),
            "The log was cut after 256 entries: the instrument counted 100000 entries; at most 256 are "
            "read. The log is cleared all the same.");
}

} // namespace
