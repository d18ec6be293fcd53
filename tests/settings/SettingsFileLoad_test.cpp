// Reading settings files: the worked example round trip, every refusal with
// its text, block dispatch, cadence lines and their escaping, and files that
// are damaged, huge or not files at all.
#include "app/settings/SettingsFile.h"
#include "support/BigLibFakes.h"
#include "support/ScopedLocale.h"
#include "support/SettingsFakeHost.h"
#include "support/SettingsFileText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using kv::SettingsFileBlock;
using kvtest::FakeSettingsHost;

using kvtest::blockLines;
using kvtest::crlfLines;
using kvtest::kExampleTime;
using kvtest::kProgram;
using kvtest::readAll;

std::string goldenText() { return readAll(std::string(KV_SETTINGS_GOLDEN_DIR) + "/worked_example.dat"); }

kv::SettingsFileOutcome loadText(FakeSettingsHost &host, const std::string &text,
                                 const std::string &name = "test.dat") {
  std::istringstream in(text);
  return kv::LoadSettingsStream(in, name, host, "Kv5220Ctl");
}

const std::string kId = "Kv5220Ctl:2:1.0.51:2008-05-14:10-32-07\r\n";

// ---------------------------------------------------------------- round trip

TEST(SettingsFileLoad, WorkedExampleRoundTripsBlockForBlock) {
  FakeSettingsHost host;
  const std::string golden = goldenText();
  ASSERT_FALSE(golden.empty());
  const auto outcome = loadText(host, golden);
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;

  // What the window shows after loading.
  EXPECT_EQ(host.boxes["Freq"], "20.0");
  EXPECT_EQ(host.boxes["DC"], "-48");
  EXPECT_EQ(host.boxes["Position"], "-0.250");
  EXPECT_EQ(host.lists.at("OHaction").position, 3);
  EXPECT_EQ(host.texts["Cadence"], "Single Ringing");
  EXPECT_EQ(host.meters, (std::array<bool, 6>{true, false, true, false, false, false}));
  ASSERT_TRUE(host.library.Cadence(5));
  EXPECT_EQ(host.library.Cadence(5)->Name(), "Short:Long");
  EXPECT_EQ(host.library.Cadence(2)->Source(), "Loop\r\n  On 2000 Off 4000\r\nLoopEnd");
  EXPECT_FALSE(host.library.Cadence(4));
  EXPECT_EQ(host.library.HighestSlot(), 6);
  EXPECT_EQ(host.path, "/home/user/Documents/Settings.dat") << "the load alone changes no path";

  const std::string saved = kv::ComposeSettingsFile(host, kProgram, kExampleTime);
  EXPECT_EQ(crlfLines(saved).front(), crlfLines(golden).front());
  EXPECT_EQ(blockLines(saved), blockLines(golden));
}

TEST(SettingsFileLoad, BlocksAreAppliedInFileOrderWhileUpdating) {
  FakeSettingsHost host;
  ASSERT_TRUE(loadText(host, goldenText()).ok());
  const std::vector<std::string> expected = {
      "Cadences",        "Load *GENERATOR", "Load *TERMINALS", "Load *LINESTATE", "Load *MEASURE",
      "Load *DIO",       "Meter 0 on",      "Meter 1 off",     "Meter 2 on",      "Meter 3 off",
      "Meter 5 off",     "Load *CAPTURE"};
  EXPECT_EQ(host.loaded(), expected);
  EXPECT_EQ(host.log.front(), "Updating on");
  EXPECT_EQ(host.log.back(), "Updating off");
  EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "LOADED WHILE NOT UPDATING"), 0);
}

// Numbers in the file use "." whatever the locale: saved under a comma
// locale, the file is the same, and it loads under C and back.
TEST(SettingsFileLoad, CommaLocaleWritesAndReadsTheSameFile) {
  std::string savedUnderComma;
  {
    kvtest::ScopedLocale comma;
    ASSERT_TRUE(comma.active());
    FakeSettingsHost host;
    ASSERT_TRUE(loadText(host, goldenText()).ok());
    EXPECT_EQ(host.boxes["Position"], "-0,250") << "boxes show the locale's separator";
    EXPECT_EQ(host.boxes["Freq"], "20,0");
    savedUnderComma = kv::ComposeSettingsFile(host, kProgram, kExampleTime);
  }
  EXPECT_EQ(blockLines(savedUnderComma), blockLines(goldenText()));

  FakeSettingsHost plain;
  ASSERT_TRUE(loadText(plain, savedUnderComma).ok());
  EXPECT_EQ(plain.boxes["Position"], "-0.250");
  const std::string savedUnderC = kv::ComposeSettingsFile(plain, kProgram, kExampleTime);
  EXPECT_EQ(blockLines(savedUnderC), blockLines(goldenText()));

  kvtest::ScopedLocale comma;
  FakeSettingsHost back;
  ASSERT_TRUE(loadText(back, savedUnderC).ok());
  EXPECT_EQ(back.boxes["TrigLevel"], "50,000");
}

// Line ends of other systems read the same.
TEST(SettingsFileLoad, CarriageReturnAloneAndLineFeedAloneEndLinesToo) {
  const std::string golden = goldenText();
  for (const char *end : {"\r", "\n"}) {
    std::string text;
    for (const std::string &line : crlfLines(golden)) {
      text += line + end;
    }
    FakeSettingsHost host;
    const auto outcome = loadText(host, text);
    ASSERT_TRUE(outcome.ok()) << outcome.Failure;
    EXPECT_EQ(blockLines(kv::ComposeSettingsFile(host, kProgram, kExampleTime)), blockLines(golden));
  }
}

// ---------------------------------------------------------------- refusals

struct Refusal {
  const char *name;
  std::string text;
  std::string failure;
  std::vector<std::string> loaded; // blocks applied before the failure
};

class SettingsFileRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(SettingsFileRefusal, IsRefusedWithItsTextAfterTheBlocksBefore) {
  const Refusal &r = GetParam();
  FakeSettingsHost host;
  host.log.clear();
  const auto outcome = loadText(host, r.text, "/data/bad.dat");
  EXPECT_EQ(outcome.Failure, r.failure);
  EXPECT_EQ(host.loaded(), r.loaded);
  EXPECT_FALSE(host.updating) << "Updating is cleared in every case";
}

const std::string kGen = "*GENERATOR\r\nFreq=25\r\n*END\r\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, SettingsFileRefusal,
    ::testing::Values(
        Refusal{"Empty", "", "Unrecognized or corrupted file header", {}},
        Refusal{"NameAlone", "Kv5220Ctl\r\n*GENERATOR\r\n*END\r\n", "Unrecognized or corrupted file header", {}},
        Refusal{"OtherProgram", "Kv5000Ctl:2:1.0.0:2008-01-01:00-00-00\r\n" + kGen,
                "This file was created with another application and can not be loaded.",
                {}},
        Refusal{"NameCaseMatters", "kv5220ctl:2\r\n" + kGen,
                "This file was created with another application and can not be loaded.",
                {}},
        Refusal{"NewerVersion", "Kv5220Ctl:3:9.9.9\r\n" + kGen,
                "This file was created by an newer version of this application and can not be loaded.",
                {}},
        Refusal{"NewerFraction", "Kv5220Ctl:2.5\r\n" + kGen,
                "This file was created by an newer version of this application and can not be loaded.",
                {}},
        Refusal{"BinaryGarbage", std::string("\x7f" "ELF\x02\x01\x01\0\0\0:\xff\xfe", 14) + "\r\n",
                "This file was created with another application and can not be loaded.",
                {}},
        Refusal{"UnknownBlockAfterOthers", kId + kGen + "*FOO\r\n" + kGen,
                "Invalid or corrupted file.  Expected block header but read instead:  *FOO",
                {"Load *GENERATOR"}},
        Refusal{"BlankLineBetweenBlocks", kId + kGen + "   \r\n" + kGen,
                "Invalid or corrupted file.  Expected block header but read instead:     ",
                {"Load *GENERATOR"}},
        Refusal{"KeyLineOutsideABlock", kId + "Freq=25\r\n",
                "Invalid or corrupted file.  Expected block header but read instead:  Freq=25",
                {}},
        Refusal{"CadenceKeyNotC", kId + "*CADENCE\r\nSIZE=6\r\nX1=1:a:ON\r\n*END\r\n",
                "Invalid cadence descriptor format:  X1=1:a:ON",
                {"Cadences"}},
        Refusal{"CadenceTwoFields", kId + "*CADENCE\r\nC1=1:Single Burst\r\n*END\r\n",
                "Corrupted cadence information:  C1=1:Single Burst",
                {"Cadences"}},
        Refusal{"CadenceFourFields", kId + "*CADENCE\r\nC1=1:a:b:c\r\n*END\r\n",
                "Corrupted cadence information:  C1=1:a:b:c",
                {"Cadences"}},
        Refusal{"CadenceBeyondTable", kId + "*CADENCE\r\nC9=9:a:ON\r\n*END\r\n",
                "/data/bad.dat, line 3: cadence slot 9 lies beyond the cadence table (slots 0 to 4); a larger "
                "\"SIZE\" line must come before it.",
                {"Cadences"}},
        Refusal{"CadenceSlotZero", kId + "*CADENCE\r\nC0=0:Mine:ON\r\n*END\r\n",
                "/data/bad.dat, line 3: cadence slot 0 is outside the cadence table (slots 1 to 65534; slot 0 is "
                "the fixed \"Continuous\").",
                {"Cadences"}},
        Refusal{"CadenceNumberNotSlot", kId + "*CADENCE\r\n\r\nC4=2:a:ON\r\n*END\r\n",
                "/data/bad.dat, line 4: cadence slot 4 gives the cadence number 2; a cadence's number is its slot "
                "number.",
                {"Cadences"}},
        Refusal{"CadenceTableTooLarge", kId + "*CADENCE\r\nSIZE=1E9\r\n*END\r\n",
                "/data/bad.dat, line 3: the cadence table size 1E9 is larger than the program keeps (at most "
                "65535).",
                {"Cadences"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsFileLoad, VersionsUpToTwoAreAccepted) {
  for (const char *version : {"2", "1.5", "1", "0", "", "abc", "-3", "2.0"}) {
    FakeSettingsHost host;
    const auto outcome = loadText(host, std::string("Kv5220Ctl:") + version + "\r\n" + kGen);
    EXPECT_TRUE(outcome.ok()) << version << ": " << outcome.Failure;
    EXPECT_EQ(host.boxes["Freq"], "25.0") << version;
  }
}

TEST(SettingsFileLoad, AHostFailureStopsTheLoadWithItsText) {
  FakeSettingsHost host;
  host.failures[SettingsFileBlock::LineState] = "The instrument stopped answering.";
  const auto outcome = loadText(host, goldenText());
  EXPECT_EQ(outcome.Failure, "The instrument stopped answering.");
  EXPECT_EQ(host.loaded(), (std::vector<std::string>{"Cadences", "Load *GENERATOR", "Load *TERMINALS",
                                                     "Load *LINESTATE"}));
  EXPECT_EQ(host.log.back(), "Updating off");
}

// ---------------------------------------------------------------- dispatch and key lines

TEST(SettingsFileLoad, HeadersIgnoreCaseAndBlanksButEndMustBeExact) {
  FakeSettingsHost host;
  const auto outcome = loadText(host, kId +
                                          "   *generator  \r\n"
                                          "! Freq=99\r\n"
                                          "\r\n"
                                          "no equals sign\r\n"
                                          "=orphan value\r\n"
                                          "Unknown=1\r\n"
                                          " freq = 30 \r\n"
                                          "*end\r\n"        // not the end: ignored like any line without "="
                                          "DC=-12\r\n"
                                          "   *END   \r\n"
                                          "*Measure\r\n"
                                          "IsLowRange=-1\r\n"
                                          "*END\r\n"
                                          "*GENERATOR\r\n"  // repeated, applied again
                                          "AC=70\r\n");     // ends at the end of the file
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;
  EXPECT_EQ(host.boxes["Freq"], "30.0");
  EXPECT_EQ(host.boxes["DC"], "-12");
  EXPECT_EQ(host.boxes["AC"], "70");
  EXPECT_TRUE(host.flags["IsLowRange"]);
  EXPECT_EQ(host.loaded(), (std::vector<std::string>{"Load *GENERATOR", "Load *MEASURE", "Load *GENERATOR"}));
}

TEST(SettingsFileLoad, ValuesThatDoNotParseLoadAsZeroAndListsOutOfRangeStay) {
  FakeSettingsHost host;
  host.lists.at("OffMode").position = 2;
  host.lists.at("Waveshape").position = 2;
  host.lists.at("LevelMode").position = 2;
  host.lists.at("FeedResNdx").tag = "F"; // being edited by the user
  const auto outcome = loadText(host, kId +
                                          "*GENERATOR\r\nFreq=n/a\r\nOffMode= 9 \r\nWaveshape=0\r\nLevelMode= 1.4 \r\n"
                                          "*END\r\n*TERMINALS\r\nFeedResNdx= 2 \r\nSwShort=abc\r\nSwGround=7\r\n*END\r\n");
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;
  EXPECT_EQ(host.boxes["Freq"], "0.0");
  EXPECT_EQ(host.lists.at("OffMode").position, 2) << "9 is beyond the three entries";
  EXPECT_EQ(host.lists.at("Waveshape").position, 2) << "0 selects nothing";
  EXPECT_EQ(host.lists.at("LevelMode").position, 1);
  EXPECT_EQ(host.lists.at("FeedResNdx").position, 0) << "a list being edited is left alone";
  EXPECT_FALSE(host.flags["SwShort"]);
  EXPECT_TRUE(host.flags["SwGround"]);
}

TEST(SettingsFileLoad, DisplayLinesSetTheMeterBoxesInFileOrder) {
  FakeSettingsHost host;
  const auto outcome =
      loadText(host, kId + "*DISPLAY\r\nzave=-1\r\nOTHER=-1\r\nVAVE=1\r\nVMINMAX=0\r\nZAVE=0\r\n*END\r\n");
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;
  EXPECT_EQ(host.loaded(), (std::vector<std::string>{"Meter 5 on", "Meter 1 on", "Meter 0 off", "Meter 5 off"}));
}

// ---------------------------------------------------------------- cadences

TEST(SettingsFileLoad, CadenceBlockStartsFromTheDefaults) {
  FakeSettingsHost host;
  auto extra = std::make_shared<kv::clsCadence>();
  extra->Initialize(4, "Mine", "ON");
  host.library.ResizeSlots(8);
  host.library.StoreCadence(4, extra);
  const auto outcome = loadText(host, kId + "*CADENCE\r\nSIZE=4\r\n*END\r\n");
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;
  EXPECT_FALSE(host.library.Cadence(4));
  EXPECT_EQ(host.library.HighestSlot(), 4);
  std::vector<std::string> names;
  for (const auto &e : host.library.ListEntries()) {
    names.push_back(e.Text);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Continuous", "Double Ringing", "Single Burst", "Single Ringing"}));
}

TEST(SettingsFileLoad, CadenceTableKeepsItsCadencesAndALastFreeSlot) {
  FakeSettingsHost host;
  // A size below the defaults drops none of them; a cadence in the last slot
  // grows the table by one; "c" works like "C"; a later line replaces a slot.
  const auto outcome = loadText(host, kId +
                                          "*CADENCE\r\nSIZE=2\r\nsize=abc\r\nc4=4:Four:ON\r\nC4=4:Vier:OFF\r\n*END\r\n");
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;
  EXPECT_EQ(host.library.Cadence(3)->Name(), "Double Ringing");
  EXPECT_EQ(host.library.Cadence(4)->Name(), "Vier");
  EXPECT_EQ(host.library.HighestSlot(), 5);
  EXPECT_FALSE(host.library.Cadence(5));
  EXPECT_EQ(host.library.ListCount(), 5);
  const auto lines = crlfLines(kv::ComposeSettingsFile(host, kProgram, kExampleTime));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "SIZE=5"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "C4=4:Vier:OFF"), lines.end());
}

TEST(SettingsFileLoad, CadenceNamesAndScriptsSurviveEscaping) {
  FakeSettingsHost host;
  auto odd = std::make_shared<kv::clsCadence>();
  odd->Initialize(1, "50% \"Duty\": caf\xe9\ttab", "ON 100 OFF 100 ' 100%: really");
  ASSERT_TRUE(host.library.StoreCadence(1, odd));
  const std::string saved = kv::ComposeSettingsFile(host, kProgram, kExampleTime);
  const auto lines = crlfLines(saved);
  const auto c1 = std::find_if(lines.begin(), lines.end(), [](const auto &l) { return l.rfind("C1=", 0) == 0; });
  ASSERT_NE(c1, lines.end());
  EXPECT_EQ(*c1, "C1=1:50%25 \"Duty\"%3A caf%E9%09tab:Name 50%25 \"Duty\"%3A caf%E9%09tab%0D%0AON 100 OFF 100 ' "
                 "100%25%3A really");

  FakeSettingsHost back;
  ASSERT_TRUE(loadText(back, saved).ok());
  EXPECT_EQ(back.library.Cadence(1)->Name(), odd->Name());
  EXPECT_EQ(back.library.Cadence(1)->Source(), odd->Source());
}

// Escapes the program never writes decode as the unescaping rules say, and
// the result is written back escaped, so the file stays one line per record.
TEST(SettingsFileLoad, BrokenEscapesDecodeByTheRulesAndSaveBackSafely) {
  FakeSettingsHost host;
  const auto outcome = loadText(host, kId + "*CADENCE\r\nC1=1:Ring 50%:ON%G1%0D%0a%\r\n*END\r\n");
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;
  const auto cadence = host.library.Cadence(1);
  ASSERT_TRUE(cadence);
  EXPECT_EQ(cadence->Name(), std::string("Ring 50\0", 8));
  EXPECT_EQ(cadence->Source(), std::string("ON\0\r\n\0", 6));
  const auto lines = crlfLines(kv::ComposeSettingsFile(host, kProgram, kExampleTime));
  EXPECT_NE(std::find(lines.begin(), lines.end(), "C1=1:Ring 50%00:ON%00%0D%0A%00"), lines.end());
}

TEST(SettingsFileLoad, TooManyCadencesAreRefusedNamingTheLine) {
  // The defaults (three) and new ones count together.
  std::string text = kId + "*CADENCE\r\nSIZE=2000\r\n";
  for (int slot = 1; slot <= kv::kMaxSettingsFileCadences + 1; ++slot) {
    const std::string n = std::to_string(slot);
    text += "C" + n + "=" + n + ":Cadence " + n + ":ON\r\n";
  }
  FakeSettingsHost host;
  auto outcome = loadText(host, text, "many.dat");
  EXPECT_EQ(outcome.Failure, "many.dat, line " + std::to_string(kv::kMaxSettingsFileCadences + 4) +
                                 ": the file holds more than " + std::to_string(kv::kMaxSettingsFileCadences) +
                                 " cadences, more than a settings file can hold.");

  // Lines that only replace a cadence cost as much as new ones.
  text = kId + "*CADENCE\r\n";
  for (int i = 0; i <= kv::kMaxSettingsFileCadenceLines; ++i) {
    text += "C1=1:a:ON\r\n";
  }
  outcome = loadText(host, text, "many.dat");
  EXPECT_EQ(outcome.Failure, "many.dat, line " + std::to_string(kv::kMaxSettingsFileCadenceLines + 3) +
                                 ": the cadence block holds more than " +
                                 std::to_string(kv::kMaxSettingsFileCadenceLines) +
                                 " cadence lines, more than a settings file can hold.");
}

// A library a load leaves behind saves to a file that loads again.
TEST(SettingsFileLoad, AFullLibrarySavesToAFileThatLoads) {
  std::string text = kId + "*CADENCE\r\nSIZE=2000\r\n";
  for (int slot = 4; slot < kv::kMaxSettingsFileCadences + 1; ++slot) {
    const std::string n = std::to_string(slot);
    text += "C" + n + "=" + n + ":Cadence " + n + ":ON\r\n";
  }
  FakeSettingsHost host;
  ASSERT_TRUE(loadText(host, text).ok());
  const std::string saved = kv::ComposeSettingsFile(host, {"Kv5220Ctl", "1"}, {});
  FakeSettingsHost again;
  const auto outcome = loadText(again, saved);
  EXPECT_TRUE(outcome.ok()) << outcome.Failure;
  EXPECT_EQ(again.library.ListCount(), kv::kMaxSettingsFileCadences + 1);
}

// ---------------------------------------------------------------- files

class SettingsFileOnDisk : public ::testing::Test {
protected:
  kvtest::TempFolder folder;
  FakeSettingsHost host;
};

TEST_F(SettingsFileOnDisk, LoadsTheFileItIsGiven) {
  const std::string path = folder.file("Example.dat");
  std::ofstream(path, std::ios::binary) << goldenText();
  const auto outcome = kv::LoadSettingsFile(path, host, "Kv5220Ctl");
  ASSERT_TRUE(outcome.ok()) << outcome.Failure;
  EXPECT_EQ(host.boxes["AC"], "90");
}

TEST_F(SettingsFileOnDisk, WhatIsNoReadableFileIsNamedWithTheCause) {
  const std::string missing = folder.file("missing.dat");
  EXPECT_EQ(kv::LoadSettingsFile(missing, host, "Kv5220Ctl").Failure,
            "Cannot open " + missing + ": No such file or directory.");
  EXPECT_EQ(kv::LoadSettingsFile(folder.path().string(), host, "Kv5220Ctl").Failure,
            folder.path().string() + " is a folder, not a settings file.");
  const std::string fifo = folder.file("pipe.dat");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(kv::LoadSettingsFile(fifo, host, "Kv5220Ctl").Failure, fifo + " is not a regular file.");
  EXPECT_EQ(kv::LoadSettingsFile("/dev/zero", host, "Kv5220Ctl").Failure, "/dev/zero is not a regular file.");
  EXPECT_TRUE(host.loaded().empty());
}

TEST_F(SettingsFileOnDisk, AFiftyMegabyteFileIsRefusedUnread) {
  const std::string path = folder.file("huge.dat");
  {
    std::ofstream out(path, std::ios::binary);
    out << kId << "*GENERATOR\r\n";
  }
  std::filesystem::resize_file(path, 50u * 1024u * 1024u);
  const auto outcome = kv::LoadSettingsFile(path, host, "Kv5220Ctl");
  EXPECT_EQ(outcome.Failure, path + " holds 52428800 bytes, more than a settings file can be (at most 8388608 bytes).");
  EXPECT_TRUE(host.loaded().empty());
}

// A stream that outgrows the limit while it is read (a file still growing).
TEST(SettingsFileLoad, ReadingStopsAtTheSizeLimit) {
  std::string text = kId + "*GENERATOR\r\n";
  const std::string filler(1000, 'x');
  while (text.size() <= kv::kMaxSettingsFileBytes) {
    text += filler + "\r\n";
  }
  FakeSettingsHost host;
  const auto outcome = loadText(host, text, "growing.dat");
  EXPECT_NE(outcome.Failure.find("growing.dat, line "), std::string::npos) << outcome.Failure;
  EXPECT_NE(outcome.Failure.find("the file is larger than a settings file can be (at most 8388608 bytes)."),
            std::string::npos);
  EXPECT_TRUE(host.loaded().empty()) << "the block was cut off, so it is not applied";
}

} // namespace
