// Scroll bar and control button behaviour, and the stored properties of every
// control of the library.
#include "controls1/kvMemberRoundTrip.h"

#include "controls/controls2/kvComboBox.h"
#include "controls/controls2/kvControlButton.h"
#include "controls/controls2/kvListBox.h"
#include "controls/controls2/kvScrollBar.h"
#include "controls/controls2/kvTabStrip.h"

#include <QTest>

using namespace kv;
using kvtest::rgb;

// Writes are clamped into the 0 to 100 default range, and ValueChanged fires only on a real
// change. 50, 50 again, 500 becoming 100 and -5 becoming 0 give three changes. Lowering ValueMax
// below the value pulls the value down to it.
TEST(ScrollBar, ValueStaysInRangeAndReportsEachChangeOnce) {
  kvScrollBar bar;
  int changed = 0;
  QObject::connect(&bar, &kvScrollBar::ValueChanged, [&] { ++changed; });
  const std::pair<int, int> steps[] = {{50, 50}, {50, 50}, {500, 100}, {-5, 0}};
  for (auto [write, value] : steps) {
    bar.setValue(write);
    EXPECT_EQ(bar.Value(), value);
  }
  EXPECT_EQ(changed, 3);
  bar.setValue(80);
  bar.setValueMax(60);
  EXPECT_EQ(bar.Value(), 60);
}

// With Repeat off each click steps once. The top arrow lowers the value by 1, the bottom arrow
// raises it by 1, and a click on the track just above the bottom arrow moves it by 10. ScrollClick
// reports only the arrows, true for up, while Scroll fires for all three. End jumps to ValueMax.
TEST(ScrollBar, ArrowsAndTrackStepTheValue) {
  kvScrollBar bar;
  bar.setRepeat(false);
  bar.resize(16, 200);
  bar.show();
  bar.setValue(50);
  std::vector<bool> ups;
  int scrolls = 0;
  QObject::connect(&bar, &kvScrollBar::ScrollClick, [&](bool up) { ups.push_back(up); });
  QObject::connect(&bar, &kvScrollBar::Scroll, [&](bool) { ++scrolls; });
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.ArrowRect(true).center());
  EXPECT_EQ(bar.Value(), 49);
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.ArrowRect(false).center());
  EXPECT_EQ(bar.Value(), 50);
  QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(8, bar.ArrowRect(false).top() - 2));
  EXPECT_EQ(bar.Value(), 60);
  EXPECT_EQ(ups, (std::vector<bool>{true, false}));
  EXPECT_EQ(scrolls, 3);
  QTest::keyClick(&bar, Qt::Key_End);
  EXPECT_EQ(bar.Value(), 100);
}

// A click on the body raises Click with repeat false, and a click in DropDownRect raises only
// ClickDropDown. A press released off the button raises nothing. With Toggle on, a click and a
// Space key each flip Value.
TEST(ControlButton, ClickDropDownAndToggle) {
  kvControlButton button;
  button.resize(100, 24);
  button.setRepeat(false);
  button.setDropDown(true);
  std::vector<std::string> log;
  QObject::connect(&button, &kvControlButton::Click,
                   [&](bool repeat) { log.push_back(repeat ? "repeat" : "click"); });
  QObject::connect(&button, &kvControlButton::ClickDropDown, [&] { log.push_back("drop"); });
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 12));
  QTest::mouseClick(&button, Qt::LeftButton, {}, button.DropDownRect().center());
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 12));
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(20, 80)); // released off it
  EXPECT_EQ(log, (std::vector<std::string>{"click", "drop"}));
  button.setToggle(true);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 12));
  EXPECT_TRUE(button.Value());
  QTest::keyClick(&button, Qt::Key_Space);
  EXPECT_FALSE(button.Value());
}

// The same round-trip check applied to each of the five second-set controls.
TEST(Controls2Store, EveryStoredMemberSurvivesARoundTrip) {
  kvtest::expectRoundTrip<kvTabStrip>("tabMain");
  kvtest::expectRoundTrip<kvComboBox>("cmbSettings");
  kvtest::expectRoundTrip<kvListBox>("lstHelp");
  kvtest::expectRoundTrip<kvScrollBar>("scrCapture");
  kvtest::expectRoundTrip<kvControlButton>("butClose");
}

// Several keys differ from their member names: TabListIndex is stored as TabIndex, TextAlignment
// as Alignment, ScrollIncrement as RepeatIncrement, and ValueMax and ValueMin as MaxValue and
// MinValue. Colour_ForeGroundClick is stored with a lower-case g.
TEST(Controls2Store, KeysAndDefaults) {
  kvTabStrip tabs;
  kvtest::expectDefaults(tabs, {{"TabListIndex", "TabIndex", 1},
                                {"TabBorderMargin", "TabBorderMargin", 6},
                                {"ClientHeight", "ClientHeight", 100},
                                {"TabPosition", "TabPosition", 1},
                                {"TabGrow", "TabGrow", 2},
                                {"TabGradient", "TabGradient", 1},
                                {"Colour_Foreground", "Colour_Foreground", rgb(250, 250, 254)},
                                {"Colour_Tab", "Colour_Tab", rgb(220, 220, 215)},
                                {"TransparentBackground", "TransparentBackground", true}});
  kvComboBox combo;
  kvtest::expectDefaults(combo, {{"Arrow", "Arrow", 3},
                                 {"ButtonWidth", "ButtonWidth", 16},
                                 {"TextAlignment", "Alignment", 0},
                                 {"ListHeight", "ListHeight", 100},
                                 {"Colour_ForeGroundClick", "Colour_ForegroundClick", rgb(110, 142, 241)},
                                 {"Colour_BorderHot", "Colour_BorderHot", rgb(135, 160, 222)},
                                 {"Colour_Arrow", "Colour_Arrow", rgb(77, 97, 133)},
                                 {"GradientClicked", "GradientClicked", 4},
                                 {"Text", "Text", ""}});
  // ListIndex is outside the table; a new combo box with no items reads -1.
  EXPECT_EQ(combo.ListIndex(), -1);
  kvListBox list;
  kvtest::expectDefaults(list, {{"PictureWidth", "PictureWidth", 32},
                                {"ScrollIncrement", "RepeatIncrement", 10},
                                {"ScrollWidth", "ScrollWidth", 16},
                                {"Colour_Selected", "Colour_Selected", rgb(49, 105, 198)},
                                {"Colour_TextHot", "Colour_TextHot", rgb(255, 255, 255)},
                                {"HotTracking", "HotTracking", true}});
  kvScrollBar bar;
  kvtest::expectDefaults(bar, {{"ValueMax", "MaxValue", 100},
                               {"ValueMin", "MinValue", 0},
                               {"SliderLength", "SliderLength", 50},
                               {"RepeatDelay", "RepeatDelay", 500},
                               {"Vertical", "Vertical", true}});
  kvControlButton button;
  kvtest::expectDefaults(button, {{"Repeat", "Repeat", true},
                                  {"RepeatRate", "RepeatRate", 250},
                                  {"Toggle", "Toggle", false},
                                  {"Arrow", "Arrow", -1},
                                  {"BorderWidth", "BorderWidth", 1}});
}

// Once laid out, the bar passes the track length and value range to CalculateSliderLength. The
// handler sets a quarter of the track, 184 / 4 = 46 pixels. At value 100 the slider ends one pixel
// above the lower arrow.
TEST(ScrollBar, HostSetsTheSliderLengthFromTheTrack) {
  kvScrollBar bar;
  int asked = 0;
  QObject::connect(&bar, &kvScrollBar::CalculateSliderLength, [&](int track, int min, int max) {
    ++asked;
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 100);
    bar.setSliderLength(track / 4);
  });
  bar.resize(16, 216); // arrows 16 each: a 184-pixel track
  bar.show();
  EXPECT_GE(asked, 1);
  EXPECT_EQ(bar.SliderRect().height(), 46);
  bar.setValue(100);
  EXPECT_EQ(bar.SliderRect().bottom(), bar.ArrowRect(false).top() - 1);
}
