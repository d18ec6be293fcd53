// The Terminal Configuration page on the simulated instrument: the switch
// boxes and their packed bits, the feed-resistance list, the generator button
// and the readings, the schematic, and the "*TERMINALS" block.
#include "panels/ProxiedWindow.h"
#include "support/MainWindowFixture.h"

#include "app/panels/clsGenerator.h"
#include "app/panels/clsMeasurements.h"
#include "app/panels/clsTerminals.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/SettingsBlock.h"
#include "controls/controls2/kvListBox.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

using kvtest::MainWindowFixture;
using Commands = std::vector<std::string>;

enum Box { kGround, kOpenPlus, kOpenNeg, kShort, kExternal, kReverse };

QString entry(kv::kvComboBox *list, int position) { return list->ListBoxCtrl()->Item(position)->Text(); }

// Pixels of the picture at its points, at the device pixel ratio of the test.
QImage grabSchematic(kv::frmMain &w) {
  for (QWidget *child : w.picConfig->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    child->hide(); // only the drawing
  }
  const QImage image = w.picConfig->grab().toImage();
  for (QWidget *child : w.picConfig->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    child->show();
  }
  return image;
}

QColor at(const QImage &image, double x, double y) {
  const double r = image.devicePixelRatio();
  return image.pixelColor(static_cast<int>(x * r), static_cast<int>(y * r));
}

// Connected, the page shown and one whole refresh cycle run.
kv::frmMain &startOnTerminalPage(MainWindowFixture &f) {
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  w.show();
  w.ShowPage(2);
  f.tick(5);
  f.newCommands(1);
  return w;
}

TEST(TerminalSwitches, EachBoxSendsItsBitInThePackedValueAndTheInstrumentFollows) {
  MainWindowFixture f;
  kv::frmMain &w = startOnTerminalPage(f);
  struct Step {
    Box box;
    Commands sent; // external, the four line switches packed, ground
  };
  const Step steps[] = {
      {kGround, {">45=0", ">46=0", ">47=1"}},   {kOpenPlus, {">45=0", ">46=1", ">47=1"}},
      {kOpenNeg, {">45=0", ">46=3", ">47=1"}},  {kShort, {">45=0", ">46=7", ">47=1"}},
      {kReverse, {">45=0", ">46=15", ">47=1"}}, {kExternal, {">45=1", ">46=15", ">47=1"}},
      {kOpenPlus, {">45=1", ">46=14", ">47=1"}}, {kGround, {">45=1", ">46=14", ">47=0"}},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.box);
    QTest::mouseClick(w.chkConfig[static_cast<std::size_t>(step.box)], Qt::LeftButton);
    EXPECT_EQ(f.newCommands(1), step.sent);
  }

  // The instrument holds what was sent ...
  bool external = false, ground = true, openPlus = true, openNeg = false, shortLine = false, reverse = false;
  kv::ApiSystem &api = f.api();
  ASSERT_EQ(kv::GetExternalSwitch(api, w.DeviceID(), external), 0);
  ASSERT_EQ(kv::GetGroundSwitch(api, w.DeviceID(), ground), 0);
  ASSERT_EQ(kv::GetLineSwitches(api, w.DeviceID(), openPlus, openNeg, shortLine, reverse), 0);
  EXPECT_TRUE(external);
  EXPECT_FALSE(ground);
  EXPECT_FALSE(openPlus);
  EXPECT_TRUE(openNeg);
  EXPECT_TRUE(shortLine);
  EXPECT_TRUE(reverse);

  // ... and the boxes follow the instrument once a second, whatever changed it.
  ASSERT_EQ(kv::SetLineSwitches(api, w.DeviceID(), true, false, false, false), 0);
  ASSERT_EQ(kv::SetExternalSwitch(api, w.DeviceID(), false), 0);
  ASSERT_EQ(kv::SetGroundSwitch(api, w.DeviceID(), true), 0);
  f.tick(5);
  const bool expected[] = {true, true, false, false, false, false};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(w.chkConfig[static_cast<std::size_t>(i)]->Checked(), expected[i]) << "chkConfig " << i;
  }
}

TEST(TerminalSwitches, TheBoxesAreReadOnlyOnTheTerminalTurn) {
  MainWindowFixture f;
  startOnTerminalPage(f);
  // The cycle is back at slot 0; slots 1 to 3 read nothing of the terminals.
  f.tick(3);
  for (const std::string &c : f.newCommands(1)) {
    EXPECT_TRUE(c != "?44" && c != "?45" && c != "?46" && c != "?47") << c;
  }
  f.tick(1);
  const Commands turn = f.newCommands(1);
  const Commands expected = {"?44", "?45", "?46", "?47"};
  Commands terminalReads;
  for (const std::string &c : turn) {
    if (c == "?44" || c == "?45" || c == "?46" || c == "?47") {
      terminalReads.push_back(c);
    }
  }
  EXPECT_EQ(terminalReads, expected);
}

TEST(TerminalFeedResistance, TheListHoldsTheInstrumentsTotalsAndSendsTheSelection) {
  MainWindowFixture f;
  kv::frmMain &w = startOnTerminalPage(f);
  kv::kvComboBox *list = w.cmbConfig[0];
  ASSERT_EQ(list->ListBoxCtrl()->ItemCount(), 32);
  // The simulated instrument has the default base 200 and series 100, 200, 400, 800, 1600.
  EXPECT_EQ(entry(list, 1), "200 ohms");
  EXPECT_EQ(entry(list, 6), "700 ohms");
  EXPECT_EQ(entry(list, 32), "3300 ohms");
  EXPECT_EQ(list->ListIndex(), 1);

  list->setListIndex(22); // selection 21: 200 + 100 + 400 + 1600
  EXPECT_EQ(f.newCommands(1), Commands{">44=21"});
  std::int32_t selection = 0;
  ASSERT_EQ(kv::GetFeedResistor(f.api(), w.DeviceID(), selection), 0);
  EXPECT_EQ(selection, 21);
  EXPECT_EQ(list->Text(), "2300 ohms");

  // The instrument's own change shows at the next terminal turn, and is not
  // sent back to it.
  ASSERT_EQ(kv::SetFeedResistor(f.api(), w.DeviceID(), 5), 0);
  f.newCommands(1);
  f.tick(5);
  EXPECT_EQ(list->ListIndex(), 6);
  for (const std::string &c : f.newCommands(1)) {
    EXPECT_NE(c.rfind(">44", 0), 0u) << c;
  }
  // ... but not while the user works in the list.
  list->setTag("F");
  ASSERT_EQ(kv::SetFeedResistor(f.api(), w.DeviceID(), 9), 0);
  f.tick(5);
  EXPECT_EQ(list->ListIndex(), 6);
  list->setTag("");
  f.tick(5);
  EXPECT_EQ(list->ListIndex(), 10);
  // The list is read from the instrument once only.
  Commands reads;
  for (const std::string &c : f.commands(1)) {
    if (c.rfind("#4(67", 0) == 0) {
      reads.push_back(c);
    }
  }
  EXPECT_EQ(reads, Commands{"#4(67,68,69,70,71,72)"});
}

TEST(TerminalFeedResistance, ASelectionOf32OrMoreLeavesTheListAlone) {
  for (const int reported : {32, 40}) {
    SCOPED_TRACE(reported);
    kvtest::ProxiedWindow p;
    kv::frmMain &w = p.start();
    p.f.tick(5);
    kv::kvComboBox *list = w.cmbConfig[0];
    ASSERT_EQ(list->ListBoxCtrl()->ItemCount(), 32);
    list->setListIndex(4);
    p.proxy.setRewrite([reported](const std::string &command, const std::string &reply) -> std::optional<std::string> {
      if (command == "?44") {
        return std::to_string(reported) + reply.substr(reply.find(','));
      }
      return std::nullopt;
    });
    p.f.newCommands(1);
    p.f.tick(5);
    EXPECT_EQ(list->ListIndex(), 4);
    EXPECT_EQ(list->Text(), "500 ohms");
    for (const std::string &c : p.f.newCommands(1)) {
      EXPECT_EQ(c.rfind(">44", 0), std::string::npos) << c; // nothing sent back either
    }
  }
}

TEST(TerminalFeedResistance, AFailedReadOfTheResistancesIsTriedAgainNextSecond) {
  kvtest::ProxiedWindow p;
  p.proxy.setRewrite([](const std::string &command, const std::string &) -> std::optional<std::string> {
    if (command.rfind("#4(67", 0) == 0) {
      return std::string("*HUH,14,3,2");
    }
    return std::nullopt;
  });
  kv::frmMain &w = p.start();
  p.f.tick(5);
  EXPECT_EQ(w.cmbConfig[0]->ListBoxCtrl()->ItemCount(), 0);
  p.proxy.setRewrite(nullptr);
  p.f.tick(5);
  EXPECT_EQ(w.cmbConfig[0]->ListBoxCtrl()->ItemCount(), 32);
  EXPECT_EQ(w.cmbConfig[0]->ListIndex(), 1);
}

TEST(TerminalGenerator, TheButtonAndTheSymbolFollowTheGeneratorState) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.resize(1100, 800);
  w.show();
  w.ShowPage(2);
  kv::kvCommandButton *button = w.butRG[4];
  struct Case {
    bool active;
    const char *tag;
    const char *tip;
    int picture;
    QColor symbolFill;
  };
  for (const Case &c : {Case{true, "0", "Click to turn off", 3, QColor(255, 232, 160)},
                        Case{false, "1", "Click to turn on", 2, QColor(236, 236, 236)}}) {
    SCOPED_TRACE(c.active);
    // The generator panel's state change reaches the terminals through the window.
    emit w.generator().GeneratorStateChange(c.active);
    EXPECT_EQ(button->Tag(), c.tag);
    EXPECT_EQ(button->toolTip(), c.tip);
    EXPECT_EQ(button->Picture(), w.imglst1616.Picture(c.picture));
    EXPECT_EQ(at(grabSchematic(w), 64, 168), c.symbolFill);
  }
  // Pictures 2 and 3 are the terminal page's; picture 1 stays the window's marker.
  EXPECT_EQ(w.imglst1616.Count(), 3);
  EXPECT_NE(w.imglst1616.Picture(1), w.imglst1616.Picture(2));
}

TEST(TerminalReadings, TheLabelsShowDcAcAndUnits) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.terminals().UpdateMeasurements(1.26, 90, "V", -0.04, 12.349, "mA");
  EXPECT_EQ(w.labState[5]->Text(), "1.3 dc\n90.0 ac\nV");
  EXPECT_EQ(w.labState[6]->Text(), "0.0 dc\n12.3 ac\nmA");
}

TEST(TerminalReadings, TheMeasurementsPanelsEventReachesThem) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  emit w.measurements().Measurements(-48.04, 0.05, "V", 2.25, 0, "uA");
  EXPECT_EQ(w.labState[5]->Text(), "-48.0 dc\n0.1 ac\nV");
  EXPECT_EQ(w.labState[6]->Text(), "2.3 dc\n0.0 ac\nuA");
}

TEST(TerminalSchematic, ControlsSitOnTheirPointsOfTheSchematic) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  struct Placed {
    QWidget *control;
    QPoint centre;
  };
  const Placed placed[] = {{w.chkConfig[0], {368, 252}}, {w.chkConfig[1], {496, 84}},  {w.chkConfig[2], {496, 180}},
                           {w.chkConfig[3], {604, 156}}, {w.chkConfig[4], {128, 60}},  {w.chkConfig[5], {400, 84}},
                           {w.cmbConfig[0], {144, 156}}, {w.butRG[4], {32, 156}},      {w.labState[5], {308, 156}},
                           {w.labState[6], {208, 247}}};
  for (const Placed &p : placed) {
    SCOPED_TRACE(p.control->objectName().toStdString());
    EXPECT_EQ(p.control->parentWidget(), w.picConfig);
    EXPECT_LE((p.control->geometry().center() - p.centre).manhattanLength(), 2);
    EXPECT_FALSE(p.control->isHidden());
  }
  // The feed list ends before the "(total)" written beside it.
  EXPECT_LT(w.cmbConfig[0]->geometry().right(), 188);
}

TEST(TerminalSchematic, TheExternalPathAndTheSymbolsFollowTheBoxes) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.resize(1100, 800);
  w.show();
  w.ShowPage(2);
  QImage image = grabSchematic(w);
  // Rails, the ground bars, a junction dot.
  EXPECT_EQ(at(image, 600, 108), QColor(Qt::black));
  EXPECT_EQ(at(image, 600, 204), QColor(Qt::black));
  EXPECT_EQ(at(image, 600, 300), QColor(Qt::black));
  EXPECT_EQ(at(image, 320, 326), QColor(Qt::black));
  EXPECT_EQ(at(image, 256, 110), QColor(Qt::black));
  // External switch clear: the direct path black, the external legs grey.
  EXPECT_EQ(at(image, 100, 108), QColor(Qt::black));
  EXPECT_EQ(at(image, 80, 84), QColor(192, 192, 192));
  EXPECT_EQ(at(image, 128, 160), QColor(128, 128, 192)); // the linkage of the two resistors

  // Setting it from the instrument's side (as a refresh would) and redrawing
  // swaps the two paths.
  w.chkConfig[kExternal]->setChecked(true);
  w.terminals().UpdateSwitch(0);
  image = grabSchematic(w);
  EXPECT_EQ(at(image, 100, 108), QColor(192, 192, 192));
  EXPECT_EQ(at(image, 80, 84), QColor(Qt::black));

  // A switch symbol: the open-plus blade lies on the rail when closed and
  // leaves a gap when opened.
  EXPECT_EQ(at(image, 496, 108), QColor(Qt::black));
  w.chkConfig[kOpenPlus]->setChecked(true);
  w.terminals().UpdateSwitch(0);
  EXPECT_EQ(at(grabSchematic(w), 496, 108), QColor(Qt::white));
}

TEST(TerminalSettingsBlock, SavesItsKeysAndLoadsThemWithTheSends) {
  MainWindowFixture f;
  kv::frmMain &w = startOnTerminalPage(f);
  w.cmbConfig[0]->setListIndex(3);
  QTest::mouseClick(w.chkConfig[kShort], Qt::LeftButton);
  f.newCommands(1);
  kv::SettingsBlockOut out;
  w.terminals().File_Save(out);
  EXPECT_EQ(out.lines(), (std::vector<std::string>{"SwGround=0", "SwOpenPlus=0", "SwOpenNeg=0", "SwShort=-1",
                                                   "SwExternal=0", "SwReverse=0", "FeedResNdx= 3 "}));

  // Loading: keys in any letter case, the switches and the list set, the
  // generator shown off, then the feed resistor and the switches sent.
  w.terminals().UpdateGeneratorStatus(true);
  kv::SettingsBlockIn in;
  for (const char *line : {"swground=-1", "SwOpenPlus = 0", "SwOpenNeg=1", "SwShort=0", "SwReverse=-1",
                           "FeedResNdx= 32 ", "Unknown=5"}) {
    in.addLine(line);
  }
  w.setUpdating(true);
  w.terminals().File_Load(w.DeviceID(), in);
  w.setUpdating(false);
  EXPECT_TRUE(w.chkConfig[kGround]->Checked());
  EXPECT_TRUE(w.chkConfig[kOpenNeg]->Checked());
  EXPECT_FALSE(w.chkConfig[kShort]->Checked());
  EXPECT_TRUE(w.chkConfig[kReverse]->Checked());
  EXPECT_FALSE(w.chkConfig[kExternal]->Checked()); // absent: as it was
  EXPECT_EQ(w.cmbConfig[0]->ListIndex(), 32);
  EXPECT_EQ(w.butRG[4]->Tag(), "1");
  // The feed resistor and the switches go out once each, in that order.
  EXPECT_EQ(f.newCommands(1), (Commands{">44=31", ">45=0", ">46=10", ">47=1"}));

  // Out-of-range list positions are ignored.
  for (const char *value : {"0", "33", "-1"}) {
    kv::SettingsBlockIn bad;
    bad.add("FeedResNdx", value);
    w.terminals().File_Load(w.DeviceID(), bad);
    EXPECT_EQ(w.cmbConfig[0]->ListIndex(), 32) << value;
  }
}

TEST(TerminalSettingsBlock, LoadingBeforeTheListIsKnownSendsNoSelection) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  f.newCommands(1);
  kv::SettingsBlockIn in;
  in.add("FeedResNdx", "4");
  in.add("SwGround", "-1");
  w.terminals().File_Load(w.DeviceID(), in);
  EXPECT_EQ(f.newCommands(1), (Commands{">45=0", ">46=0", ">47=1"}));
}

} // namespace
