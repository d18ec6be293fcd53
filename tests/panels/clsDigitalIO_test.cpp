// The Input / Output page on the simulated instrument: the digital outputs
// and inputs, the pin states, the BNC modes and gains, and the "*DIO" block.
#include "panels/ProxiedWindow.h"
#include "support/MainWindowFixture.h"

#include "app/panels/clsDigitalIO.h"
#include "app/registers/DigitalIoDisplay.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/SettingsBlock.h"
#include "controls/controls2/kvListBox.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using kvtest::MainWindowFixture;
using Commands = std::vector<std::string>;

// Connects simulated instrument 1, shows page 4 and runs five ticks so at least one settings
// refresh has filled the controls. It then drains instrument 1's command log, so each test sees
// only the commands its own actions cause.
kv::frmMain &startOnIoPage(MainWindowFixture &f) {
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  w.show();
  w.ShowPage(4);
  f.tick(5);
  f.newCommands(1);
  return w;
}

// A write to the digital or BNC registers (reads of them are GETs).
bool isIoWrite(const std::string &command) {
  // rfind(prefix, 0) == 0 is a starts-with test. Reads go out as "?NN" (see the proxy rewrites
  // below), so they never match these "#NN(" prefixes.
  for (const char *prefix : {"#39(", "#40(", "#41(", "#42(", "#43(", "#48(", "#49("}) {
    if (command.rfind(prefix, 0) == 0) {
      return true;
    }
  }
  return false;
}

// List entries are 1-based, so the loop runs from 1 to ItemCount inclusive and keeps the entries
// in list order.
QStringList entries(kv::kvComboBox *list) {
  QStringList texts;
  for (int i = 1; i <= list->ListBoxCtrl()->ItemCount(); ++i) {
    texts << list->ListBoxCtrl()->Item(i)->Text();
  }
  return texts;
}

// Lists 5 to 7 are the three outputs, 8 to 11 are the start and stop edges of inputs A and B, and
// 12 and 13 are the BNC output and input modes.
TEST(DigitalIoLists, HoldTheirChoicesAndFollowTheInstrumentAfterConnecting) {
  MainWindowFixture f;
  kv::frmMain &w = startOnIoPage(f);
  EXPECT_EQ(entries(w.cmbSettings[5]), QStringList({"Set low", "Set high", "High when ring active"}));
  EXPECT_EQ(entries(w.cmbSettings[6]), QStringList({"Set low", "Set high", "High when off-hook"}));
  EXPECT_EQ(entries(w.cmbSettings[7]), QStringList({"Set low", "Set high", "High when cadence active"}));
  for (int i = 8; i <= 11; ++i) {
    EXPECT_EQ(entries(w.cmbSettings[static_cast<std::size_t>(i)]), QStringList({"neither", "rising", "falling"}));
  }
  EXPECT_EQ(entries(w.cmbSettings[12]),
            QStringList({"Off", "Ringing Generator Output (AC + DC)", "Ringing Generator Waveshape",
                         "Voltage Measurement", "Current Measurement"}));
  EXPECT_EQ(entries(w.cmbSettings[13]), QStringList({"Off", "Combine with Ringing Generator"}));
  // The simulated instrument starts with everything at code 0 and gains of 1.
  for (int i = 5; i <= 13; ++i) {
    // ListIndex is 1-based, so the instrument's code 0 shows as position 1.
    EXPECT_EQ(w.cmbSettings[static_cast<std::size_t>(i)]->ListIndex(), 1) << "cmbSettings " << i;
  }
  EXPECT_EQ(w.txtSetting[13]->text(), "1.000");
  EXPECT_EQ(w.txtSetting[14]->text(), "1.000");
  EXPECT_EQ(w.labBNCinfo[0]->Text(), "BNC output voltage forced to 0.");
  EXPECT_EQ(w.labBNCinfo[1]->Text(), "Voltage at BNC input is ignored.");
  EXPECT_EQ(w.labState[3]->Text(), "Low");
  EXPECT_EQ(w.labState[4]->Text(), "Low");
}

TEST(DigitalIoLists, ASelectionSendsItsCode) {
  MainWindowFixture f;
  kv::frmMain &w = startOnIoPage(f);
  struct Step {
    int list;
    int position;
    Commands sent;
  };
  // The sent code is the 1-based position minus one, for example position 3 sends 2. An output
  // list sends all three outputs from the lists' current positions, so after list 6 goes to 2 the
  // commands are #39(2), #40(1), #41(0). Lists 8 and 9 form the pair in #42, and 10 and 11 the
  // pair in #43. A BNC list change sends both rows' modes, which is why list 13 resends #48(1,4).
  const Step steps[] = {
      {5, 3, {"#39(2)", "#40(0)", "#41(0)"}}, {6, 2, {"#39(2)", "#40(1)", "#41(0)"}},
      {7, 3, {"#39(2)", "#40(1)", "#41(2)"}}, {8, 2, {"#42(1,0)"}},
      {9, 3, {"#42(1,2)"}},                   {10, 3, {"#43(2,0)"}},
      {11, 2, {"#43(2,1)"}},                  {12, 5, {"#48(1,4)", "#49(1,0)"}},
      {13, 2, {"#48(1,4)", "#49(1,1)"}},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.list);
    w.cmbSettings[static_cast<std::size_t>(step.list)]->setListIndex(step.position);
    EXPECT_EQ(f.newCommands(1), step.sent);
  }
  kv::ApiSystem &api = f.api();
  std::int32_t a = 0, b = 0, c = 0, start = 0, stop = 0, pin = 0;
  // These reads go through the API rather than the panel, so they check what the instrument
  // actually holds: outputs 2, 1, 2 from the steps on lists 5 to 7, and input B start 2, stop 1
  // from #43(2,1).
  ASSERT_EQ(kv::GetDigitalOutputs(api, w.DeviceID(), a, b, c), 0);
  EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{2, 1, 2}));
  ASSERT_EQ(kv::GetDigitalInputB(api, w.DeviceID(), start, stop, pin), 0);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(stop, 1);

  // The next settings refresh finds what was sent and sends nothing back.
  f.tick(5);
  // The refresh reads back the values just written; echoing them would show up here as #39 to #49
  // writes.
  for (const std::string &command : f.newCommands(1)) {
    EXPECT_FALSE(isIoWrite(command)) << command;
  }
  EXPECT_EQ(w.cmbSettings[5]->ListIndex(), 3);
  EXPECT_EQ(w.cmbSettings[13]->ListIndex(), 2);
}

TEST(DigitalIoLists, VoltageMeasurementOnTheBncOutputIsDescribedAtOnce) {
  MainWindowFixture f;
  kv::frmMain &w = startOnIoPage(f);
  // Position 4 sends code 3. The description label changes at once, before any tick reads the
  // instrument.
  w.cmbSettings[12]->setListIndex(4);
  EXPECT_EQ(w.labBNCinfo[0]->Text(),
            "BNC output mirrors the voltage measurement with a scaling factor of 100V to 1V.");
  const Commands sent = f.newCommands(1);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "#48(1,3)");
}

TEST(DigitalIoInputs, APinLevelChangedOnTheInstrumentShowsOnTheNextTick) {
  MainWindowFixture f;
  kv::frmMain &w = startOnIoPage(f);
  struct Step {
    int input;
    bool high;
    const char *a;
    const char *b;
  };
  // Each step builds on the last. Input 0 high gives High/Low, then input 1 high gives High/High,
  // then input 0 low gives Low/High.
  for (const Step &s : {Step{0, true, "High", "Low"}, Step{1, true, "High", "High"}, Step{0, false, "Low", "High"}}) {
    f.sims[1]->setDigitalInput(s.input, s.high);
    f.tick(1); // any tick: the inputs are read on every one
    EXPECT_EQ(w.labState[3]->Text(), s.a);
    EXPECT_EQ(w.labState[4]->Text(), s.b);
  }
}

// The tag "F" marks list 9 as being edited, so the refresh skips it. List 8 takes the instrument's
// start code 2 (position 3) while list 9 stays at 1. Clearing the tag lets the next tick show stop
// code 1 as position 2.
TEST(DigitalIoInputs, EdgesChangedOnTheInstrumentShowEveryTickButNotInAFocusedList) {
  MainWindowFixture f;
  kv::frmMain &w = startOnIoPage(f);
  ASSERT_EQ(kv::SetDigitalInputA(f.api(), w.DeviceID(), 2, 1), 0);
  w.cmbSettings[9]->setTag("F");
  f.tick(1);
  EXPECT_EQ(w.cmbSettings[8]->ListIndex(), 3);
  EXPECT_EQ(w.cmbSettings[9]->ListIndex(), 1);
  w.cmbSettings[9]->setTag("");
  f.tick(1);
  EXPECT_EQ(w.cmbSettings[9]->ListIndex(), 2);
}

TEST(DigitalIoBnc, GainsAreSentFromTheBoxesAndTypedTextSurvivesRefreshes) {
  MainWindowFixture f;
  kv::frmMain &w = startOnIoPage(f);
  kv::SettingBox *outGain = w.txtSetting[13];
  // The box sets its Tag to "F" only once it has focus in the active window; the refresh leaves
  // tagged boxes alone.
  QApplication::setActiveWindow(&w);
  outGain->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(outGain->Tag(), "F");
  outGain->selectAll();
  QTest::keyClicks(outGain, "-2.5");
  // Ten ticks pass while the box is still tagged, yet the typed text is not replaced.
  f.tick(10);
  EXPECT_EQ(outGain->text(), "-2.5");
  f.newCommands(1);
  QTest::keyClick(outGain, Qt::Key_Return);
  // Committing sends both gains: the output gain as -2.500000 and the input gain of 1 as plain 1.
  // After the next refresh the box shows the instrument's value with three decimals.
  EXPECT_EQ(f.newCommands(1), (Commands{"#48(2,-2.500000)", "#49(2,1)"}));
  f.tick(5);
  EXPECT_EQ(outGain->text(), "-2.500");

  // Text that is no number goes out as 0 ("n/a" is the never-read placeholder,
  // which is not sent at all).
  w.txtSetting[14]->setText("-.");
  // "-." is typed text that does not parse as a number. Calling UpdateBncGains directly sends both
  // gains, and the input gain goes out as 0.
  f.newCommands(1);
  w.digitalIO().UpdateBncGains(w.DeviceID());
  EXPECT_EQ(f.newCommands(1), (Commands{"#48(2,-2.500000)", "#49(2,0)"}));
}

TEST(DigitalIoEdgeCases, AnOutputCodeBeyondTheListLeavesItUnchanged) {
  kvtest::ProxiedWindow p;
  kv::frmMain &w = p.start();
  p.f.tick(5);
  w.cmbSettings[6]->setListIndex(2);
  // The rewrite returns a replacement reply, or nullopt to pass the real one through. Here the
  // first field of the "?40" reply becomes 3, which maps to position 4 of a three-entry list.
  p.proxy.setRewrite([](const std::string &command, const std::string &reply) -> std::optional<std::string> {
    if (command == "?40") {
      return "3" + reply.substr(reply.find(','));
    }
    return std::nullopt;
  });
  p.f.tick(5);
  // The out-of-range code leaves list 6 at the 2 set before, and list 5 keeps position 1.
  EXPECT_EQ(w.cmbSettings[6]->ListIndex(), 2);
  EXPECT_EQ(w.cmbSettings[5]->ListIndex(), 1);
}

TEST(DigitalIoEdgeCases, AFailedBncReadShowsOffAndZeroUntilTheNextGoodRead) {
  kvtest::ProxiedWindow p;
  kv::frmMain &w = p.start();
  kv::ApiSystem &api = p.f.api();
  // Mode 2 corresponds to list position 3, which is checked after the refresh.
  ASSERT_EQ(kv::SetBncOutputMode(api, w.DeviceID(), 2), 0);
  ASSERT_EQ(kv::SetBncOutputGain(api, w.DeviceID(), 2.5), 0);
  p.f.tick(5);
  ASSERT_EQ(w.cmbSettings[12]->ListIndex(), 3);
  ASSERT_EQ(w.txtSetting[13]->text(), "2.500");

  p.proxy.setRewrite([](const std::string &command, const std::string &) -> std::optional<std::string> {
    if (command == "?48") {
      // An error-form reply to "?48" makes the BNC output read fail, while the "?49" input row is
      // still answered normally.
      return std::string("*HUH,14,0,1");
    }
    return std::nullopt;
  });
  // Drains the log so that the loop below sees only commands caused by the failed refresh.
  p.f.newCommands(1);
  p.f.tick(5);
  EXPECT_EQ(w.cmbSettings[12]->ListIndex(), 1);
  EXPECT_EQ(w.cmbSettings[12]->Text(), "Off");
  EXPECT_EQ(w.txtSetting[13]->text(), "0.000");
  EXPECT_EQ(w.labBNCinfo[0]->Text(), "BNC output voltage forced to 0.");
  EXPECT_EQ(w.cmbSettings[13]->ListIndex(), 1); // the input row read well
  // Showing "Off" after a failed read does not switch the instrument's output off.
  for (const std::string &c : p.f.newCommands(1)) {
    EXPECT_FALSE(isIoWrite(c)) << c;
  }
  std::int32_t mode = 0;
  double gain = 0;
  // The rewrite must be cleared first, or this API read would get the error reply too.
  p.proxy.setRewrite(nullptr);
  ASSERT_EQ(kv::GetBncOutput(api, w.DeviceID(), mode, gain), 0);
  EXPECT_EQ(mode, 2);

  p.f.tick(5);
  // One good refresh restores the real mode (position 3) and gain.
  EXPECT_EQ(w.cmbSettings[12]->ListIndex(), 3);
  EXPECT_EQ(w.txtSetting[13]->text(), "2.500");
}

TEST(DigitalIoSettingsBlock, SavesItsKeysAndLoadsThemWithTheSends) {
  MainWindowFixture f;
  kv::frmMain &w = startOnIoPage(f);
  w.cmbSettings[7]->setListIndex(3);
  w.cmbSettings[12]->setListIndex(2);
  // With updating set, setText is treated as program input rather than typing, so it does not
  // commit a send.
  w.setUpdating(true); // filled by program code, not typed
  w.txtSetting[13]->setText("-0.25");
  w.setUpdating(false);
  kv::SettingsBlockOut out;
  w.digitalIO().File_Save(out);
  // Lists save their 1-based position, not the code, padded with spaces, for example "OutC= 3 "
  // after list 7 was set to 3. Gains save in short form, such as "-.25" and "1".
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"OutA= 1 ", "OutB= 1 ", "OutC= 3 ", "InAstart= 1 ", "InAstop= 1 ",
                                                   "InBstart= 1 ", "InBstop= 1 ", "BncOutMode= 2 ",
                                                   "BncOutGain=-.25", "BncInMode= 1 ", "BncInGain= 1"}));
  f.newCommands(1);

  kv::SettingsBlockIn in;
  // Keys match without regard to case ("OUTA"). OutB=9 is beyond the list and is ignored. Keys
  // left out keep the lists' current positions.
  for (const char *line : {"OUTA= 2 ", "OutB=9", "InAstop= 3 ", "InBstart= 2", "BncOutMode= 5 ", "BncOutGain=.5",
                           "BncInMode= 2 ", "BncInGain=-1.25"}) {
    in.addLine(line);
  }
  w.setUpdating(true);
  w.digitalIO().File_Load(w.DeviceID(), in);
  w.setUpdating(false);
  EXPECT_EQ(w.cmbSettings[5]->ListIndex(), 2);
  EXPECT_EQ(w.cmbSettings[6]->ListIndex(), 1); // 9 is beyond the list
  EXPECT_EQ(w.cmbSettings[9]->ListIndex(), 3);
  EXPECT_EQ(w.txtSetting[13]->text(), "0.500");
  EXPECT_EQ(w.txtSetting[14]->text(), "-1.250");
  EXPECT_EQ(w.labBNCinfo[0]->Text().left(42), "BNC output mirrors the current measurement");
  // Each group is sent once, from the positions after loading. #39(1) is OutA position 2. #41(2)
  // is OutC still at 3. #42(0,2) is InAstart kept at 1 with InAstop 3. #43(1,0) is InBstart 2 with
  // InBstop kept at 1. Then come both BNC modes and both gains.
  EXPECT_EQ(f.newCommands(1), (Commands{"#39(1)", "#40(0)", "#41(2)", "#42(0,2)", "#43(1,0)", "#48(1,4)",
                                        "#49(1,1)", "#48(2,0.500000)", "#49(2,-1.250000)"}));
}

TEST(DigitalIoSettingsBlock, NothingIsSentForListsWithoutASelection) {
  // Before the first refresh the lists have entries but no selection.
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  f.newCommands(1);
  kv::SettingsBlockIn in;
  // OutA alone does not send #39, because OutB and OutC have no selection yet. InB has both of its
  // keys, so #43(1,2) is sent.
  in.add("OutA", "2");
  in.add("InBstart", "2");
  in.add("InBstop", "3");
  w.digitalIO().File_Load(w.DeviceID(), in);
  // Nor for the gain boxes, which still show "n/a".
  EXPECT_EQ(f.newCommands(1), (Commands{"#43(1,2)"}));
}

// After a failed BNC output read the row shows "Off" and 0.000 (as it must),
// but those stand for nothing the instrument said: committing the input gain
// sends that gain alone, a save leaves the output row out, and the output
// row's values are the user's again once they change them or a read succeeds.
TEST(DigitalIoEdgeCases, AFailedBncReadsPlaceholdersAreNeitherSentNorSaved) {
  kvtest::ProxiedWindow p;
  kv::frmMain &w = p.start();
  w.show();
  w.ShowPage(4);
  kv::ApiSystem &api = p.f.api();
  ASSERT_EQ(kv::SetBncOutputMode(api, w.DeviceID(), 2), 0);
  ASSERT_EQ(kv::SetBncOutputGain(api, w.DeviceID(), 2.5), 0);
  p.f.tick(5);
  ASSERT_EQ(w.txtSetting[13]->text(), "2.500");
  p.proxy.setRewrite([](const std::string &command, const std::string &) -> std::optional<std::string> {
    if (command == "?48") {
      return std::string("*HUH,14,0,1");
    }
    return std::nullopt;
  });
  p.f.tick(5);
  ASSERT_EQ(w.cmbSettings[12]->Text(), "Off");
  ASSERT_EQ(w.txtSetting[13]->text(), "0.000");
  p.f.newCommands(1);

  // What the user commits and what the other row's controls would add.
  struct Step {
    const char *what;
    std::function<void()> act;
    Commands sent;
  };
  kv::SettingBox *inGain = w.txtSetting[14];
  // With the output row failed, each of these actions sends only its own input-row value, with no
  // #48 built from the shown "Off" or 0.000.
  const Step steps[] = {
      {"the input gain committed",
       [&] {
         QApplication::setActiveWindow(&w);
         inGain->setFocus();
         inGain->selectAll();
         QTest::keyClicks(inGain, "1.5");
         QTest::keyClick(inGain, Qt::Key_Return);
       },
       {"#49(2,1.500000)"}},
      {"the input mode chosen", [&] { w.cmbSettings[13]->setListIndex(2); }, {"#49(1,1)"}},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(p.f.newCommands(1), step.sent);
  }
  kv::SettingsBlockOut out;
  w.digitalIO().File_Save(out);
  // The save leaves out every BncOut key, since those values were never read, but it keeps the
  // input gain just committed.
  for (const std::string &line : out.lines()) {
    EXPECT_EQ(line.rfind("BncOut", 0), std::string::npos) << line;
  }
  EXPECT_NE(std::find(out.lines().begin(), out.lines().end(), "BncInGain= 1.5"), out.lines().end())
      << testing::PrintToString(out.lines());

  // The user's own choice and typing in the output row are sent, 0 included.
  w.cmbSettings[12]->setListIndex(4);
  // Once the user picks position 4, list 12's code 3 counts as chosen and is sent together with
  // the input mode.
  EXPECT_EQ(p.f.newCommands(1), (Commands{"#48(1,3)", "#49(1,1)"}));
  kv::SettingBox *outGain = w.txtSetting[13];
  outGain->setFocus();
  outGain->selectAll();
  QTest::keyClicks(outGain, "0.000");
  QTest::keyClick(outGain, Qt::Key_Return);
  // A gain the user typed, even 0, is sent, here as "0" next to the input gain 1.500000.
  EXPECT_EQ(p.f.newCommands(1), (Commands{"#48(2,0)", "#49(2,1.500000)"}));

  // A good read makes the row's values real again.
  p.proxy.setRewrite(nullptr);
  p.f.tick(5);
  p.f.newCommands(1);
  // The refresh has now read the 0 gain that was sent, so both gains go out as real values.
  w.digitalIO().UpdateBncGains(w.DeviceID());
  EXPECT_EQ(p.f.newCommands(1), (Commands{"#48(2,0)", "#49(2,1.500000)"}));
}

TEST(DigitalIoTexts, DescriptionsByPosition) {
  // Descriptions take the 1-based list position. Position 0 and positions past the end give an
  // empty text, for example 6 for the output and 3 for the input. PinStateText gives "High" only
  // for 1; every other value reads as "Low".
  EXPECT_EQ(kv::BncOutputDescription(0), "");
  EXPECT_EQ(kv::BncOutputDescription(2),
            "BNC output mirrors the ring generator output with a scaling factor of 100V to 1V.  (ie, 150V at the "
            "ringing generator outputs 1.5V)");
  EXPECT_EQ(kv::BncOutputDescription(3),
            "BNC output mirrors the ring generator wave shape with a level of 1V peak (2Vp-p).");
  EXPECT_EQ(kv::BncOutputDescription(5), "BNC output mirrors the current measurement with a scaling factor of 50mA "
                                         "to 1V (high range) or 500uA to 1V (low range).");
  EXPECT_EQ(kv::BncOutputDescription(6), "");
  EXPECT_EQ(kv::BncInputDescription(2),
            "Voltage at BNC is multiplied by the gain factor and added to the ringing generator output.");
  EXPECT_EQ(kv::BncInputDescription(3), "");
  EXPECT_EQ(kv::PinStateText(1), "High");
  EXPECT_EQ(kv::PinStateText(0), "Low");
  EXPECT_EQ(kv::PinStateText(2), "Low");
}

} // namespace
