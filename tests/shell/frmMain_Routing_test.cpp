// Which panel action each edit box, list, button and check box of the main
// window runs, pinned by what the instrument receives: a value committed in
// each box, an entry picked in each list, a click on each button, one after
// another on a window that has read the instrument's settings. A route moved
// to another action, or lost, changes what goes on the wire.
#include "support/MainWindowFixture.h"

#include "app/panels/clsMeasurements.h"
#include "controls/controls2/kvListBox.h"

#include <QTest>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using kvtest::MainWindowFixture;
using Commands = std::vector<std::string>;

// A window on one simulated instrument whose settings have been read, and
// nothing sent since.
struct ReadWindow {
  ReadWindow() {
    f.addInstrument(1);
    w = &f.startShown();
    f.tick(5);
    f.newCommands(1);
  }
  MainWindowFixture f;
  kv::frmMain *w = nullptr;
};

// What one user action sent; the replies to reads are left out, the reads
// themselves are not.
Commands sentBy(ReadWindow &r, const std::function<void()> &action) {
  action();
  return r.f.newCommands(1);
}

void commitBox(kv::SettingBox *box, const char *text) {
  MainWindowFixture::focus(box);
  box->setText(QString::fromLatin1(text));
  QTest::keyClick(box, Qt::Key_Return);
}

TEST(frmMainRouting, EachBoxCommitsToItsPanelsAction) {
  struct Case {
    int box;
    const char *text;
    Commands sent;
  };
  // Each commit sends its box's whole group, in the group's order.
  const Case cases[] = {
      {0, "25", {">21=25", ">22=-48", ">25=60"}}, // generator: frequency, dc offset, ac level
      {1, "40", {">21=25", ">22=-48", ">25=40"}},
      {2, "-40", {">21=25", ">22=-40", ">25=40"}},
      {3, "90", {">28=0", ">29=90", ">27=0"}}, // generator: start and end phase, turn-off mode
      {4, "270", {">28=270", ">29=90", ">27=0"}},
      {5, "50", {"#33(1,50)", "#33(2,2)", "#33(3,8)"}}, // measurement settings
      {6, "3", {"#33(1,50)", "#33(2,3)", "#33(3,8)"}},
      {7, "4", {"#33(1,50)", "#33(2,3)", "#33(3,4)"}},
      {8, "12", {"#32(1,12)", "#32(2,5)", "#32(3,50)", "#32(4,2)", "#32(5,100)"}}, // off-hook detection
      {9, "150", {"#32(1,12)", "#32(2,5)", "#32(3,150)", "#32(4,2)", "#32(5,100)"}},
      {10, "900", {"#32(1,12)", "#32(2,900)", "#32(3,150)", "#32(4,2)", "#32(5,100)"}},
      {11, "3", {"#32(1,12)", "#32(2,900)", "#32(3,150)", "#32(4,3)", "#32(5,100)"}},
      {12, "200", {"#32(1,12)", "#32(2,900)", "#32(3,150)", "#32(4,3)", "#32(5,200)"}},
      {13, "2", {"#48(2,2)", "#49(2,1)"}}, // BNC gains
      {14, "3", {"#48(2,2)", "#49(2,3)"}},
      {15, "-0.1", {"#51(3,-0.100000)", "#51(2,1)", "#51(4,0)", "#51(5,0)"}}, // capture trigger
      {16, "5", {"#51(3,-0.100000)", "#51(2,1)", "#51(4,5)", "#51(5,0)"}},
  };
  ReadWindow r;
  for (const Case &c : cases) {
    const Commands sent = sentBy(r, [&] { commitBox(r.w->txtSetting[static_cast<std::size_t>(c.box)], c.text); });
    EXPECT_EQ(sent, c.sent) << "txtSetting(" << c.box << ")";
  }
}

TEST(frmMainRouting, EachListSendsItsPanelsActionWhenAnEntryIsPicked) {
  struct Case {
    const char *list;
    std::function<kv::kvComboBox *(kv::frmMain &)> control;
    int entry;
    Commands sent;
  };
  const auto settings = [](std::size_t i) { return [i](kv::frmMain &w) { return w.cmbSettings[i]; }; };
  const auto captures = [](std::size_t i) { return [i](kv::frmMain &w) { return w.cmbCaptures[i]; }; };
  const Case cases[] = {
      {"cmbSettings(0)", settings(0), 2, {">31=1"}},
      // The level mode goes out with the frequency and level boxes only.
      {"cmbSettings(1)", settings(1), 2, {}},
      {"cmbSettings(2)", settings(2), 2, {">23=1"}},
      {"cmbSettings(3)", settings(3), 2, {">28=0", ">29=0", ">27=1"}},
      {"cmbSettings(4)",
       settings(4),
       2,
       {"#10(0)", ">26=0",
        ">9='#6(5%2C-1%29%3A>26=1%3A#6(9%2C700%29%3A>26=0%3A#6(9%2C600%29%3A>26=1%3A#6(9%2C700%29%3A>26=0%3A#6(9%"
        "2C4000%29%3A#6(6%29%3A",
        "?9"}},
      {"cmbSettings(5)", settings(5), 2, {"#39(1)", "#40(0)", "#41(0)"}},
      {"cmbSettings(6)", settings(6), 2, {"#39(1)", "#40(1)", "#41(0)"}},
      {"cmbSettings(7)", settings(7), 2, {"#39(1)", "#40(1)", "#41(1)"}},
      {"cmbSettings(8)", settings(8), 2, {"#42(1,0)"}},
      {"cmbSettings(9)", settings(9), 2, {"#42(1,1)"}},
      {"cmbSettings(10)", settings(10), 2, {"#43(1,0)"}},
      {"cmbSettings(11)", settings(11), 2, {"#43(1,1)"}},
      {"cmbSettings(12)", settings(12), 2, {"#48(1,1)", "#49(1,0)"}},
      {"cmbSettings(13)", settings(13), 2, {"#48(1,1)", "#49(1,1)"}},
      {"cmbConfig(0)", [](kv::frmMain &w) { return w.cmbConfig[0]; }, 2, {">44=1"}},
      {"cmbCaptures(0)", captures(0), 2, {"#50(3,1)"}},
      {"cmbCaptures(1)", captures(1), 2, {"#50(3,0.500000)"}},
      {"cmbCaptures(2)", captures(2), 2, {"#51(3,0)", "#51(2,1)", "#51(4,0)", "#51(5,1)"}},
      {"cmbCaptures(3)", captures(3), 2, {"#51(3,0)", "#51(2,2)", "#51(4,0)", "#51(5,1)"}},
  };
  ReadWindow r;
  for (const Case &c : cases) {
    kv::kvComboBox *list = c.control(*r.w);
    ASSERT_NE(list->ListIndex(), c.entry) << c.list << ": the pick must change the selection";
    ASSERT_GE(list->ListBoxCtrl()->ItemCount(), c.entry) << c.list;
    const Commands sent = sentBy(r, [&] { list->setListIndex(c.entry); });
    EXPECT_EQ(sent, c.sent) << c.list;
  }
}

// A tick before each click lets the terminal page's generator button follow
// the generator.
TEST(frmMainRouting, EachButtonAndCheckBoxSendsItsPanelsAction) {
  struct Case {
    const char *control;
    std::function<QWidget *(kv::frmMain &)> widget;
    Commands sent;
  };
  const auto rg = [](std::size_t i) { return [i](kv::frmMain &w) -> QWidget * { return w.butRG[i]; }; };
  const auto config = [](std::size_t i) { return [i](kv::frmMain &w) -> QWidget * { return w.chkConfig[i]; }; };
  const auto meters = [](std::size_t i) { return [i](kv::frmMain &w) -> QWidget * { return w.chkMeters[i]; }; };
  const auto reset = [](std::size_t i) { return [i](kv::frmMain &w) -> QWidget * { return w.butMeters[i]; }; };
  const auto capture = [](kv::frmMain &w) -> QWidget * { return w.butCapture[0]; };
  const Case cases[] = {
      {"butRG(0)", rg(0), {"#10(0)", ">26=0", "#10(2)"}},
      {"butRG(1)", rg(1), {"#10(0)", ">26=0"}},
      {"butRG(4)", rg(4), {"#10(0)", ">26=0", "#10(2)"}}, // the generator is off: on
      {"butRG(4)", rg(4), {"#10(0)", ">26=0"}},           // and off again
      {"butMeters(0)", reset(0), {"#37(2)"}},
      {"butMeters(1)", reset(1), {"#37(3)"}},
      {"butCapture(0)", capture, {"#51(1,1)"}}, // run
      {"butCapture(0)", capture, {"#51(1,0)"}}, // and stop
      {"chkConfig(0)", config(0), {">45=0", ">46=0", ">47=1"}},
      {"chkConfig(1)", config(1), {">45=0", ">46=1", ">47=1"}},
      {"chkConfig(2)", config(2), {">45=0", ">46=3", ">47=1"}},
      {"chkConfig(3)", config(3), {">45=0", ">46=7", ">47=1"}},
      {"chkConfig(4)", config(4), {">45=1", ">46=7", ">47=1"}},
      {"chkConfig(5)", config(5), {">45=1", ">46=15", ">47=1"}},
      {"chkMeters(4)", meters(4), {"#33(4,1)", "#37(3)"}}, // the low current range, minima and maxima afresh
      {"chkMeters(4)", meters(4), {"#33(4,0)", "#37(3)"}},
  };
  ReadWindow r;
  for (const Case &c : cases) {
    r.f.tick();
    r.f.newCommands(1);
    QWidget *control = c.widget(*r.w);
    ASSERT_TRUE(control->isEnabled()) << c.control;
    const Commands sent = sentBy(r, [&] { QTest::mouseClick(control, Qt::LeftButton); });
    EXPECT_EQ(sent, c.sent) << c.control;
  }
}

// The other meter boxes change only what the window shows: each its one option.
TEST(frmMainRouting, EachOtherMeterBoxSetsItsOneMeterOption) {
  // Voltage min/max shown, voltage averaged, current min/max shown, current
  // averaged, impedance averaged.
  using Options = std::array<bool, 5>;
  const auto options = [](kv::frmMain &w) {
    const auto minMaxShown = [&w](std::size_t meter) {
      return w.lmMeasure[meter]->MinMax(1)->Visible() && w.lmMeasure[meter]->MinMax(3)->Visible();
    };
    return Options{minMaxShown(0) && minMaxShown(1), w.measurements().AveragesUsed(0),
                   minMaxShown(2) && minMaxShown(3), w.measurements().AveragesUsed(1),
                   w.measurements().AveragesUsed(2)};
  };
  struct Case {
    std::size_t box;
    Options set;
  };
  const Case cases[] = {{0, {true, false, false, false, false}},
                        {1, {false, true, false, false, false}},
                        {2, {false, false, true, false, false}},
                        {3, {false, false, false, true, false}},
                        {5, {false, false, false, false, true}}};
  ReadWindow r;
  for (const Case &c : cases) {
    ASSERT_EQ(options(*r.w), Options{}) << "chkMeters(" << c.box << ")";
    const Commands sent = sentBy(r, [&] { QTest::mouseClick(r.w->chkMeters[c.box], Qt::LeftButton); });
    EXPECT_EQ(sent, Commands{}) << "chkMeters(" << c.box << ")";
    EXPECT_EQ(options(*r.w), c.set) << "chkMeters(" << c.box << ")";
    QTest::mouseClick(r.w->chkMeters[c.box], Qt::LeftButton);
    EXPECT_EQ(options(*r.w), Options{}) << "chkMeters(" << c.box << ") cleared";
  }
}

// Connecting applies the meter boxes as they stand: the voltage and current
// minima and maxima start afresh, in that order, and the current range box
// is sent last, before the cadence list's selection goes out.
TEST(frmMainRouting, ConnectingSendsTheMeterOptionsInTheirOrder) {
  struct Case {
    std::vector<int> checked;
    Commands sent;
  };
  const auto connect = [](const char *range) {
    return Commands{"?1",   "?1",   "#1(2)",  "#1(3)",          "#37(2)", "#37(3)",
                    range, "#10(0)", ">26=0", ">9='>26=1%3A", "?9"};
  };
  const Case cases[] = {
      {{}, connect("#33(4,0)")},
      {{0, 2, 4}, connect("#33(4,1)")},
      {{1, 3, 5}, connect("#33(4,0)")},
      {{0, 1, 2, 3, 4, 5}, connect("#33(4,1)")},
  };
  for (const Case &c : cases) {
    MainWindowFixture f;
    f.addInstrument(1);
    kv::frmMain &w = f.start();
    QTest::mouseClick(w.butConnection, Qt::LeftButton); // disconnect
    ASSERT_FALSE(w.deviceInfo().Connected);
    for (const int box : c.checked) {
      w.chkMeters[static_cast<std::size_t>(box)]->setChecked(true);
    }
    f.newCommands(1);
    QTest::mouseClick(w.butConnection, Qt::LeftButton);
    ASSERT_TRUE(w.deviceInfo().Connected);
    const Commands sent = f.newCommands(1);
    EXPECT_EQ(sent, c.sent);
  }
}

} // namespace
