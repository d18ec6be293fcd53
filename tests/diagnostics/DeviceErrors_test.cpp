/*
 * Checks the result-code descriptions and the per-device error queue. RaiseError files a code and
 * a detail text under a device and also writes it to the CommLog; AddErrorDetail appends to the
 * newest record; GetNextError hands records back oldest first and, once all are read, reports code
 * 0 and starts the queue over. Device 0 is logged but not queued, and ResetErrors empties a
 * device's queue and its timeout count.
 */
#include "app/diagnostics/DeviceErrors.h"

#include <gtest/gtest.h>

namespace {

// Codes 10000 to 10999 all share the port-error text; a code outside every known range, negative
// ones included, gets the fallback with two spaces before the number.
TEST(DescribeResult, KnownRangesAndUnknownCodes) {
  const std::pair<std::int32_t, std::string> cases[] = {
      {0, "No error detected."},
      {34, "Received no response to command."},
      {53, "Either no frame has been received, or it is of a type not valid for command respones."},
      {1003, "Unable to send or receive data as the communication port is not open."},
      {10000, "Communication port has encountered an error."},
      {10005, "Communication port has encountered an error."},
      {10999, "Communication port has encountered an error."},
      {11000, "No description available for the error code:  11000"},
      {7, "No description available for the error code:  7"},
      {-1, "No description available for the error code:  -1"},
  };
  for (const auto &[code, text] : cases) {
    EXPECT_EQ(kv::DescribeResult(code), text) << code;
  }
}

// next() also checks that GetNextError itself returns 0, so a failing call shows up even when the
// code it fills in looks right.
struct Queue : ::testing::Test {
  kv::CommLog log;
  kv::ErrorQueue q{log};

  std::tuple<std::int32_t, std::string, std::string> next(std::int32_t id) {
    std::int32_t code = -1;
    std::string text, detail;
    EXPECT_EQ(q.GetNextError(id, code, text, detail), 0);
    return {code, text, detail};
  }
};

TEST_F(Queue, ReturnsErrorsOldestFirstEachOnceThenStartsOver) {
  q.RaiseError(3, 34, "first");
  q.RaiseError(3, 56, "second");
  // The detail joins the newest record, 56, not the first.
  q.AddErrorDetail(3, "context");
  EXPECT_EQ(next(3), std::make_tuple(34, kv::DescribeResult(34), std::string("first")));
  EXPECT_EQ(next(3), std::make_tuple(56, kv::DescribeResult(56), std::string("second\r\ncontext")));
  // Once both are read the code is 0 and ErrorsUsed is back at 0.
  EXPECT_EQ(std::get<0>(next(3)), 0);
  EXPECT_EQ(q.row(3)->ErrorsUsed, 0);
  // Other devices are untouched by device 3's queue.
  EXPECT_EQ(std::get<0>(next(4)), 0);
}

// CR LF inside one detail becomes " || ", and details are joined by CR LF, so each detail stays a
// single line.
TEST_F(Queue, LineEndsInsideADetailKeepOneLinePerDetail) {
  q.RaiseError(1, 4, "a\r\nb");
  q.AddErrorDetail(1, "c\r\nd");
  q.AddErrorDetail(1, "e");
  EXPECT_EQ(std::get<2>(next(1)), "a || b\r\nc || d\r\ne");
}

TEST_F(Queue, DetailOnAnEmptyQueueIsIgnored) {
  q.AddErrorDetail(1, "nothing to attach to");
  EXPECT_EQ(std::get<0>(next(1)), 0);
}

// After ten raises the record array has 111 slots; all 250 raises come back intact and in order,
// so it grows rather than dropping records.
TEST_F(Queue, GrowsWithoutLosingRecords) {
  for (int i = 1; i <= 250; ++i) {
    q.RaiseError(7, 1000 + i, "e" + std::to_string(i));
    if (i == 10) {
      EXPECT_EQ(q.row(7)->Errors.size(), 111u); // last index 110
    }
  }
  for (int i = 1; i <= 250; ++i) {
    EXPECT_EQ(next(7), std::make_tuple(1000 + i, kv::DescribeResult(1000 + i), "e" + std::to_string(i)));
  }
  EXPECT_EQ(std::get<0>(next(7)), 0);
}

// Device 0's error is not queued yet still reaches the log, as does device 101's, written as
// DeviceID, Ecode and Description.
TEST_F(Queue, DeviceZeroIsLoggedButNotQueued) {
  q.RaiseError(0, 34, "x");
  q.RaiseError(101, 2, "y");
  EXPECT_EQ(std::get<0>(next(0)), 0);
  std::string text;
  std::int32_t kind = 0;
  kv::RgbColour colour;
  ASSERT_TRUE(log.FormatCommLogEntry(text, kind, colour));
  EXPECT_NE(text.find("   Error: (8) DeviceID=0, Ecode=34, Description=Received no response to command."),
            std::string::npos)
      << text;
  ASSERT_TRUE(log.FormatCommLogEntry(text, kind, colour));
  EXPECT_NE(text.find("DeviceID=101, Ecode=2"), std::string::npos);
}

// ResetErrors zeroes TimeoutCount and cuts the record array back to 11 slots, leaving nothing to
// read.
TEST_F(Queue, ResetEmptiesTheQueueAndTheTimeoutCount) {
  q.RaiseError(2, 34, "x");
  q.row(2)->TimeoutCount = 3;
  q.ResetErrors(2);
  EXPECT_EQ(q.row(2)->TimeoutCount, 0);
  EXPECT_EQ(q.row(2)->Errors.size(), 11u);
  EXPECT_EQ(std::get<0>(next(2)), 0);
}

} // namespace
