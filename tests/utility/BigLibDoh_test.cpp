/*
 * These tests show how cls_BigLib records messages with Doh_Log as typed records in a memory log.
 * After Doh_Init succeeds, the records also go to a file, where Doh_Query counts and lists them by
 * type. Message boxes appear depending on the user alert threshold and the break threshold, and an
 * answer can end the program. Doh_Trace records only while tracing is on, within a time limit
 * measured on the injected clock. DohWorld supplies the clock, a box that records requests and
 * answers from a queue, and a counter in place of ending the program.
 */
#include "app/utility/FileText.h"
#include "app/utility/IniText.h"
#include "app/utility/cls_BigLib.h"
#include "support/BigLibFakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kv::cls_BigLib;
using kv::MsgBoxAnswer;
using kv::MsgBoxButtons;
using kv::MsgBoxIcon;
using testing::ElementsAre;
using testing::MatchesRegex;

// A library wired to a fake clock, a recording message box and a counted
// program end.
struct DohWorld {
  // Members are built in declaration order, so the clock and box exist before the library that
  // uses them.
  DohWorld() : lib(clock) {
    lib.setMessageBox(&boxes);
    lib.setProgramEnd([this] { ++programEnds; });
  }
  // The records of the memory log, one per line.
  std::vector<std::string> records() const {
    // Each record is a head line, starting with the type number and "@", followed by message lines
    // indented by eight spaces.
    std::vector<std::string> out;
    // Doh_Get shows each record as its head line and indented message lines.
    const std::string text = lib.Doh_Get();
    for (auto line : kv::splitIniLines(text)) {
      out.emplace_back(line);
    }
    return out;
  }
  kvtest::FakeClock clock;
  kvtest::RecordingMessageBox boxes;
  cls_BigLib lib;
  int programEnds = 0;
};

// By default nothing breaks and the alert threshold is 3. An unexpected message (type 2) and an
// advisory one (type 1) are below it, so both are only recorded. The head after "@" holds no "="
// or "@".
TEST(DohLog, AtCreationAnUnexpectedMessageIsOnlyRecorded) {
  DohWorld w;
  EXPECT_EQ(w.lib.Doh_BreakThreshold(), cls_BigLib::kBreakNever);
  EXPECT_EQ(w.lib.Doh_AlertThreshold(), 3);
  w.lib.Doh_Log(kv::DohUnexpected, "Error:  cls_BigLib.Ini_SetValue(Fname=x):  Permission denied [13]");
  w.lib.Doh_Log(kv::DohAdvisory, "fyi");
  EXPECT_TRUE(w.boxes.shown.empty());
  EXPECT_THAT(w.records(),
              ElementsAre(MatchesRegex("2@[^=@]+"),
                          "        Error:  cls_BigLib.Ini_SetValue(Fname=x):  Permission denied [13]",
                          MatchesRegex("1@[^=@]+"), "        fyi"));
  EXPECT_EQ(w.programEnds, 0);
}

// A terminal message asks OK or Cancel and takes answers in queue order. Cancel lets the program
// go on, and OK calls the program end once. A third argument replaces the shown text, but the
// record keeps the message itself.
TEST(DohLog, TerminalShowsOneBoxAndOkEnds) {
  DohWorld w;
  w.boxes.answers = {MsgBoxAnswer::Cancel, MsgBoxAnswer::Ok};
  w.lib.Doh_Log(kv::DohTerminal, "disk on fire");
  ASSERT_EQ(w.boxes.shown.size(), 1u);
  EXPECT_EQ(w.boxes.shown[0].title, "Terminal Program Error");
  EXPECT_EQ(w.boxes.shown[0].buttons, MsgBoxButtons::OkCancel);
  EXPECT_EQ(w.boxes.shown[0].icon, MsgBoxIcon::Critical);
  EXPECT_EQ(w.boxes.shown[0].text, "This application has encountered an unexpected and potentially fatal "
                                   "error:\r\n\r\ndisk on fire\r\n\r\n"
                                   "Click 'OK' to terminate this application or 'Cancel' to continue.");
  EXPECT_EQ(w.programEnds, 0);
  w.lib.Doh_Log(kv::DohTerminal, "again", "Shown instead");
  ASSERT_EQ(w.boxes.shown.size(), 2u);
  EXPECT_NE(w.boxes.shown[1].text.find("\r\n\r\nShown instead\r\n\r\n"), std::string::npos);
  EXPECT_EQ(w.programEnds, 1);
  EXPECT_THAT(w.records(), ElementsAre(MatchesRegex("4@.+"), "        disk on fire", MatchesRegex("4@.+"),
                                       "        again"));
}

// A user alert shows its third argument, or the message when there is none.
TEST(DohLog, UserAlertShowsTheUserMessage) {
  DohWorld w;
  w.lib.Doh_Log(kv::DohUserAlert, "internal detail", "Please check the cable.");
  w.lib.Doh_Log(kv::DohUserAlert, "no user text");
  ASSERT_EQ(w.boxes.shown.size(), 2u);
  EXPECT_EQ(w.boxes.shown[0].title, "Alert Message");
  EXPECT_EQ(w.boxes.shown[0].icon, MsgBoxIcon::Warning);
  EXPECT_EQ(w.boxes.shown[0].text, "Please check the cable.");
  EXPECT_EQ(w.boxes.shown[1].text, "no user text");
  EXPECT_EQ(w.records()[1], "        internal detail"); // the record keeps the message itself
}

// With the threshold at Unexpected, the advisory message shows nothing and the unexpected one gets
// its own box. The user alert gets only its alert box, not a second one.
TEST(DohLog, LoweredAlertThresholdWarnsOnce) {
  DohWorld w;
  w.lib.Doh_SetUserAlertThreshold(kv::DohUnexpected);
  w.lib.Doh_Log(kv::DohAdvisory, "below");
  w.lib.Doh_Log(kv::DohUnexpected, "at");
  w.lib.Doh_Log(kv::DohUserAlert, "alert box only");
  ASSERT_EQ(w.boxes.shown.size(), 2u);
  EXPECT_EQ(w.boxes.shown[0].title, "Unexpected Error");
  EXPECT_EQ(w.boxes.shown[0].text, "An unexpected error has been encountered:  \r\n\r\nat");
  EXPECT_EQ(w.boxes.shown[1].title, "Alert Message");
}

// Doh_Init with an empty name still succeeds and records "Start Log" as type 0. The advisory
// message is below the break threshold, so it gets the alert box instead. At the break threshold
// only the halt question appears. Yes records the message and goes on, while No ends the program
// before recording.
TEST(DohLog, BreakThresholdAsksAndNoEndsAtOnce) {
  DohWorld w;
  std::string error;
  ASSERT_TRUE(w.lib.Doh_Init("", kv::DohUnexpected, error));
  w.lib.Doh_SetUserAlertThreshold(kv::DohAdvisory);
  w.boxes.answers = {MsgBoxAnswer::Ok, MsgBoxAnswer::Yes, MsgBoxAnswer::No};
  w.lib.Doh_Log(kv::DohAdvisory, "not asked"); // below: the alert box instead
  w.lib.Doh_Log(kv::DohUnexpected, "go on");
  w.lib.Doh_Log(kv::DohUnexpected, "stop here");
  ASSERT_EQ(w.boxes.shown.size(), 3u);
  EXPECT_EQ(w.boxes.shown[0].title, "Unexpected Error");
  EXPECT_EQ(w.boxes.shown[1].title, "DOH Log Message Issued");
  EXPECT_EQ(w.boxes.shown[1].buttons, MsgBoxButtons::YesNo);
  EXPECT_EQ(w.boxes.shown[1].text, "Halt Program:  \r\n\r\ngo on\r\n\r\nContinue with program?");
  EXPECT_EQ(w.programEnds, 1);
  // Start line, "not asked", "go on"; the refused message is not recorded.
  EXPECT_THAT(w.records(), ElementsAre(MatchesRegex("0@.+"), "        Start Log", MatchesRegex("1@.+"),
                                       "        not asked", MatchesRegex("2@.+"), "        go on"));
}

// In the memory log each line break starts a new indented line. Tabs and "%" are kept as they are.
TEST(DohLog, LineBreaksAreEscapedInTheRecordAndIndentedWhenShown) {
  DohWorld w;
  w.lib.Doh_Log(kv::DohAdvisory, "first\r\nsecond 100% done\r\n\tthird");
  EXPECT_THAT(w.records(), ElementsAre(MatchesRegex("1@.+"), "        first", "        second 100% done",
                                       "        \tthird"));
}

// The file helpers return false on success. After Doh_Init only its start line and the one record
// remain. Each record is one line, "type@head=message", with CR and LF written as %0D%0A and a
// final CRLF.
TEST(DohInit, LogFileReplacesTheOldOneAndHoldsTheRecords) {
  kvtest::TempFolder dir;
  const std::string path = dir.file("doh.log");
  ASSERT_FALSE(kv::replaceFileText(path, "old content\r\n"));
  DohWorld w;
  std::string error = "stale";
  ASSERT_TRUE(w.lib.Doh_Init(path, cls_BigLib::kBreakNever, error));
  EXPECT_EQ(error, "");
  w.lib.Doh_Log(kv::DohUnexpected, "one\r\ntwo");
  std::string text;
  ASSERT_FALSE(kv::readFileText(path, text));
  const auto lines = kv::splitIniLines(text);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(std::string(lines[0]), MatchesRegex("0@[^=@]+=Start Log"));
  EXPECT_THAT(std::string(lines[1]), MatchesRegex("2@[^=@]+=one%0D%0Atwo"));
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_THAT(w.records(), ElementsAre(MatchesRegex("0@.+"), "        Start Log", MatchesRegex("2@.+"),
                                       "        one", "        two"));
}

// A path that cannot be opened makes Doh_Init fail and report the name and errno. The memory log
// restarts with only that error as a type 0 record, so "before" is gone. The break threshold is
// still applied.
TEST(DohInit, UnusableFileFallsBackToMemory) {
  kvtest::TempFolder dir;
  const std::string path = dir.file("missing/doh.log");
  DohWorld w;
  w.lib.Doh_Log(kv::DohAdvisory, "before");
  std::string error;
  EXPECT_FALSE(w.lib.Doh_Init(path, 1, error));
  EXPECT_EQ(error, "Error:  cls_BigLib.Doh_Init(Fname=" + path + "):  No such file or directory [2]");
  EXPECT_THAT(w.records(), ElementsAre(MatchesRegex("0@.+"), "        " + error));
  EXPECT_EQ(w.lib.Doh_BreakThreshold(), 1);
}

// The folder is removed after Doh_Init, so the write fails. Even an advisory message then becomes
// a terminal box that shows the write error, and Cancel keeps the program running.
TEST(DohLog, UnwritableLogFileTurnsTheMessageTerminal) {
  kvtest::TempFolder dir;
  const std::string sub = dir.file("logs");
  std::filesystem::create_directory(sub);
  DohWorld w;
  std::string error;
  ASSERT_TRUE(w.lib.Doh_Init(sub + "/doh.log", cls_BigLib::kBreakNever, error));
  std::filesystem::remove_all(sub);
  w.boxes.answers = {MsgBoxAnswer::Cancel};
  w.lib.Doh_Log(kv::DohAdvisory, "lost line");
  ASSERT_EQ(w.boxes.shown.size(), 1u);
  EXPECT_EQ(w.boxes.shown[0].title, "Terminal Program Error");
  EXPECT_NE(w.boxes.shown[0].text.find("\r\n\r\nError:  cls_BigLib.Doh_Log(Msg=lost line):  No such file or "
                                       "directory [2]\r\n\r\n"),
            std::string::npos)
      << w.boxes.shown[0].text;
}

// Doh_IsTrace(true, 10) keeps tracing on for ten seconds of clock time. The first trace after that
// is still recorded, followed by the expiry notice, and then tracing is off. Without a limit,
// tracing stays on until it is forced off. Trace messages read "Class.Method():text", and tracing
// never shows a box.
TEST(DohTrace, RecordsOnlyWhileOnAndSwitchesItselfOff) {
  DohWorld w;
  EXPECT_FALSE(w.lib.Doh_IsTrace());
  w.lib.Doh_Trace("clsGenerator", "Refresh", "not recorded");
  EXPECT_EQ(w.lib.Doh_Get(), "");
  w.lib.Doh_IsTrace(true, 10);
  EXPECT_TRUE(w.lib.Doh_IsTrace());
  w.lib.Doh_Trace("clsGenerator", "Refresh", "tick");
  w.clock.unixMs += 10'001;
  w.lib.Doh_Trace("clsGenerator", "Refresh", "late");
  EXPECT_FALSE(w.lib.Doh_IsTrace());
  w.lib.Doh_Trace("clsGenerator", "Refresh", "after");
  w.lib.Doh_IsTrace(true);
  w.clock.unixMs += 1'000'000'000'000;
  w.lib.Doh_Trace("X", "Y", "still on");
  EXPECT_TRUE(w.lib.Doh_IsTrace());
  w.lib.Doh_IsTrace(false);
  EXPECT_FALSE(w.lib.Doh_IsTrace());
  std::vector<std::string> messages;
  const auto records = w.records();
  // Every trace record is one head line of type 0 and one message line, so heads and messages
  // alternate.
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i % 2 == 0) {
      EXPECT_EQ(records[i].substr(0, 2), "0@");
    } else {
      messages.push_back(records[i]);
    }
  }
  EXPECT_THAT(messages,
              ElementsAre("        Trace enabled for 10 seconds.", "        clsGenerator.Refresh():tick",
                          "        clsGenerator.Refresh():late",
                          "        Tracing time has expired and is now turned off.",
                          "        Continuous tracing enabled.", "        X.Y():still on",
                          "        Tracing is forced off."));
  EXPECT_TRUE(w.boxes.shown.empty());
}

TEST(DohQuery, CountsAndListsByType) {
  kvtest::TempFolder dir;
  const std::string path = dir.file("doh.log");
  DohWorld w;
  std::string error;
  ASSERT_TRUE(w.lib.Doh_Init(path, cls_BigLib::kBreakNever, error));
  w.boxes.answers = {MsgBoxAnswer::Cancel};
  w.lib.Doh_IsTrace(true);
  w.lib.Doh_Log(kv::DohAdvisory, "a1");
  w.lib.Doh_Log(kv::DohUnexpected, "u1\r\nmore");
  w.lib.Doh_Log(kv::DohAdvisory, "a2");
  w.lib.Doh_Log(kv::DohTerminal, "t1");
  std::int32_t na = -1, nu = -1, nalert = -1, nt = -1;
  std::string ma = "stale", mu, malert = "stale", mt;
  // With an empty name Doh_Query reads the file given to Doh_Init. Each type's list numbers its
  // records from 1, ends each line with CRLF and indents continuation lines. A type with no
  // records gets an empty list, and user alerts count as 0.
  ASSERT_TRUE(w.lib.Doh_Query(na, nu, nalert, nt, "", error, ma, mu, malert, mt));
  EXPECT_EQ(error, "");
  EXPECT_EQ(na, 2);
  EXPECT_EQ(nu, 1);
  EXPECT_EQ(nalert, 0);
  EXPECT_EQ(nt, 1);
  EXPECT_THAT(ma, MatchesRegex("     1[^=@]+=a1\r\n     2[^=@]+=a2\r\n"));
  EXPECT_THAT(mu, MatchesRegex("     1[^=@]+=u1\r\n        more\r\n"));
  EXPECT_EQ(malert, "");
  EXPECT_THAT(mt, MatchesRegex("     1[^=@]+=t1\r\n"));

  // A missing file makes the query fail with the name and errno, and the counts add up to zero.
  EXPECT_FALSE(w.lib.Doh_Query(na, nu, nalert, nt, dir.file("none.log"), error, ma, mu, malert, mt));
  EXPECT_EQ(error, "Error:  cls_BigLib.Doh_Query(Fname=" + dir.file("none.log") +
                       "):  No such file or directory [2]");
  EXPECT_EQ(na + nu + nalert + nt, 0);
}

} // namespace
