// Tab selection rules, the client area reported to the host, and row layout.
#include "controls/controls2/kvTabStrip.h"

#include <gtest/gtest.h>

#include <QTest>

#include <array>
#include <vector>

using namespace kv;

namespace {

// Each test gets a 600 by 250 strip inside a 640 by 300 window with six tabs. DimensionChange is
// connected before the tabs are added, so lastDims holds the newest client area and
// dimensionChanges counts the reports; Click is connected after the six Add calls, so clicks holds
// only what a test causes.
struct TabFixture : ::testing::Test {
  QWidget window;
  kvTabStrip *strip = nullptr;
  std::vector<std::pair<int, int>> clicks;
  std::array<int, 4> lastDims{};
  int dimensionChanges = 0;

  void SetUp() override {
    window.resize(640, 300);
    strip = new kvTabStrip(&window);
    strip->setGeometry(0, 0, 600, 250);
    QObject::connect(strip, &kvTabStrip::DimensionChange, [this](int t, int l, int r, int b) {
      lastDims = {t, l, r, b};
      ++dimensionChanges;
    });
    // The letter after "&" is a tab's access key: "Ca&pture" makes Alt+P select tab 5.
    for (const char *t :
         {"&General", "&Cadences", "&Settings", "&Input / Output", "Ca&pture", "C&onnection"}) {
      strip->Add(t);
    }
    QObject::connect(strip, &kvTabStrip::Click, [this](int n, int o) { clicks.emplace_back(n, o); });
  }

  // Centre of the tab's rectangle in strip coordinates.
  QPoint centreOf(int tab) const { return strip->TabItem(tab)->Rect().center(); }
};

} // namespace

TEST_F(TabFixture, WritingTabListIndexSelectsWithoutClickAndIgnoresOutOfRange) {
  struct Case {
    int write;
    int selected;
  };
  // Each pair is the value written and the selection expected after it: 3, 6 and 1 lie in 1..6 and
  // are taken; 7, 0 and -1 are ignored and leave 3 in place.
  const Case cases[] = {{3, 3}, {7, 3}, {0, 3}, {-1, 3}, {6, 6}, {1, 1}};
  for (const auto &c : cases) {
    strip->setTabListIndex(c.write);
    EXPECT_EQ(strip->TabListIndex(), c.selected) << c.write;
  }
  // Writing by member name matches the name in any case; text that is not a number is refused with
  // false, while 7 is accepted as a write yet, being out of range, leaves tab 1 selected.
  EXPECT_FALSE(strip->setMemberValue("TabListIndex", "x"));
  EXPECT_TRUE(strip->setMemberValue("tablistindex", 7));
  EXPECT_EQ(strip->TabListIndex(), 1);
  // No selection made through setTabListIndex or setMemberValue raises Click.
  EXPECT_TRUE(clicks.empty());
}

// Click reports (new, old) tab indexes; the click on disabled tab 4 changes nothing, so the second
// report is (6, 3), not (6, 4).
TEST_F(TabFixture, ClickingATabSelectsItAndReportsTheOldOne) {
  window.show();
  strip->TabItem(4)->setEnabled(false);
  QTest::mouseClick(strip, Qt::LeftButton, {}, centreOf(3));
  QTest::mouseClick(strip, Qt::LeftButton, {}, centreOf(4)); // disabled: nothing
  QTest::mouseClick(strip, Qt::LeftButton, {}, centreOf(6));
  EXPECT_EQ(strip->TabListIndex(), 6);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{3, 1}, {6, 3}}));
}

// MouseUp's last argument names the tab under the pointer, and 0 where there is none, as at (300,
// 200) away from every tab.
TEST_F(TabFixture, MouseUpNamesTheTabUnderThePointer) {
  window.show();
  int tabIndex = -1;
  QObject::connect(strip, &kvTabStrip::MouseUp, [&](int, int, int, int, bool, int t) { tabIndex = t; });
  QTest::mouseClick(strip, Qt::LeftButton, {}, centreOf(2));
  EXPECT_EQ(tabIndex, 2);
  QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(300, 200));
  EXPECT_EQ(tabIndex, 0);
}

// With tab 2 disabled and 3 hidden: Right from 1 skips both to 4, Left from 4 skips both back to
// 1, the next Left has nowhere to go and raises nothing, and End jumps to tab 6.
TEST_F(TabFixture, ArrowKeysSkipUnusableTabsAndStopAtTheEnds) {
  window.show();
  strip->TabItem(2)->setEnabled(false);
  strip->TabItem(3)->setVisible(false);
  QTest::keyClick(strip, Qt::Key_Right);
  QTest::keyClick(strip, Qt::Key_Left);
  QTest::keyClick(strip, Qt::Key_Left); // first tab: stays
  QTest::keyClick(strip, Qt::Key_End);
  EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{4, 1}, {1, 4}, {6, 1}}));
}

// Alt+P is sent to the window, not the strip, so the window must be active and the strip focused
// for the access key to reach it.
TEST_F(TabFixture, AccessKeySelects) {
  window.show();
  QApplication::setActiveWindow(&window);
  strip->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
  EXPECT_EQ(strip->TabListIndex(), 5);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0], std::make_pair(5, 1));
}

// Plain keys are passed on as KeyPress codes, Return as 13 ("\r"); without Alt, "p" does not
// select tab 5 although it is that tab's access key.
TEST_F(TabFixture, TypedKeysReachTheHostAsKeyPress) {
  std::string typed;
  QObject::connect(strip, &kvControlBase::KeyPress, [&](int k) { typed.push_back(static_cast<char>(k)); });
  QTest::keyClicks(strip, "plimsk");
  QTest::keyClick(strip, Qt::Key_Return);
  EXPECT_EQ(typed, "plimsk\r");
  EXPECT_EQ(strip->TabListIndex(), 1); // plain letters select nothing
}

// The tabs take rows times the row height plus TabGrow, the selected tab's extra height. The
// client area is what remains of the 600 by 250 strip inside a one-pixel edge: with tabs on top it
// starts one below them and ends at 249; at the bottom it ends one above them. A 20-pixel row with
// grow 2 on top gives 22 and a top of 23.
TEST_F(TabFixture, ClientAreaFollowsTheRowsAndTheSelectedTabsGrowth) {
  struct Case {
    int position;
    int grow;
    bool twoRows;
  };
  const Case cases[] = {{ekv_tabs_Top, 2, false},
                        {ekv_tabs_Top, 5, true},
                        {ekv_tabs_Bottom, 2, false},
                        {ekv_tabs_Bottom, 0, true}};
  for (const auto &c : cases) {
    // Packs the case into one number for failure messages: position in the hundreds, grow in the
    // tens, two rows in the units.
    SCOPED_TRACE(c.position * 100 + c.grow * 10 + c.twoRows);
    strip->setTabPosition(c.position);
    strip->setTabGrow(c.grow);
    for (int i = 1; i <= 6; ++i) {
      // Tabs 4 to 6 go to row 2 in the two-row cases.
      strip->TabItem(i)->setRowNum(c.twoRows && i > 3 ? 2 : 1);
    }
    const int rowHeight = strip->TabItem(1)->Height();
    const int rows = c.twoRows ? 2 : 1;
    EXPECT_EQ(strip->RowCount(), rows);
    EXPECT_EQ(strip->TabRowsHeight(), rows * rowHeight + c.grow);
    std::array<int, 4> expected{};
    if (c.position == ekv_tabs_Top) {
      expected = {strip->TabRowsHeight() + 1, 1, 599, 249};
    } else {
      expected = {1, 1, 599, 250 - strip->TabRowsHeight() - 1};
    }
    // The DimensionChange report and GetClientDimensions must give the same rectangle.
    EXPECT_EQ(lastDims, expected);
    int t = 0, l = 0, r = 0, b = 0;
    strip->GetClientDimensions(t, l, r, b);
    EXPECT_EQ((std::array<int, 4>{t, l, r, b}), expected);
  }
  const int before = dimensionChanges;
  // Showing the window reports the client area again, and a resize to 500 wide moves its right
  // edge to 499.
  window.show();
  EXPECT_GT(dimensionChanges, before);
  strip->resize(500, 200);
  EXPECT_EQ(lastDims[2], 499);
}

TEST_F(TabFixture, RowsAreFilledWhenJustifiedOrTooWideInMultiRow) {
  strip->resize(300, 200);
  // Width spanned from the first tab's left edge to the last tab's right edge inclusive.
  auto rowWidth = [&](int first, int last) {
    return strip->TabItem(last)->Rect().right() + 1 - strip->TabItem(first)->Rect().left();
  };
  // Too wide for one row, no MultiRow: natural widths (the row scrolls).
  EXPECT_GT(rowWidth(1, 6), 300);
  // Without MultiRow the row keeps natural widths and scrolls, so showing tab 6 brings its right
  // edge inside the 300 pixels.
  strip->MakeTabVisible(6);
  EXPECT_LE(strip->TabItem(6)->Rect().right(), 299);
  // In MultiRow a row too wide is fitted to the strip less a margin on each side; at 900 wide the
  // natural row is narrower than that, and JustifyTabWidth stretches it to fill exactly.
  strip->setMultiRow(true);
  EXPECT_EQ(rowWidth(1, 6), 300 - 2 * strip->TabMargin());
  strip->setMultiRow(false);
  strip->resize(900, 200);
  EXPECT_LT(rowWidth(1, 6), 900 - 2 * strip->TabMargin());
  strip->setJustifyTabWidth(true);
  EXPECT_EQ(rowWidth(1, 6), 900 - 2 * strip->TabMargin());
  strip->setJustifyTabWidth(false);
  strip->resize(300, 200);
  // AutoAssignRows at 300 wide spreads the six tabs over two or more rows, every tab ending inside
  // the strip.
  strip->setAutoAssignRows(true);
  EXPECT_GE(strip->RowCount(), 2);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_LE(strip->TabItem(i)->Rect().right(), 299) << i;
  }
}

// Removing the selected last tab moves the selection to the new last, 5; removing tab 1 while 2 is
// selected keeps the same tab selected, now at index 1. Index 9 does not exist and is refused.
// After Clear, the first tab added is selected. None of this raises Click.
TEST_F(TabFixture, RemovingKeepsAValidSelectionAndClearEmpties) {
  strip->setTabListIndex(6);
  EXPECT_TRUE(strip->Remove(6));
  EXPECT_EQ(strip->TabListIndex(), 5);
  strip->setTabListIndex(2);
  EXPECT_TRUE(strip->Remove(1));
  EXPECT_EQ(strip->TabListIndex(), 1);
  EXPECT_EQ(strip->TabItem(1)->Text(), "&Cadences");
  EXPECT_FALSE(strip->Remove(9));
  strip->Clear();
  EXPECT_EQ(strip->TabCount(), 0);
  strip->Add("Only");
  EXPECT_EQ(strip->TabListIndex(), 1);
  EXPECT_TRUE(clicks.empty());
}

// The store gets six items with their text, the selected index as TabIndex, and only non-default
// properties, so Visible is absent. A fresh strip reading it restores the 16 by 16 picture, row 2,
// the tag and selection 3.
TEST_F(TabFixture, TabsAndTheirPicturesSurviveTheStore) {
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  strip->TabItem(2)->setPicture(icon);
  strip->TabItem(3)->setRowNum(2);
  strip->TabItem(4)->setTag("F");
  strip->setTabListIndex(3);
  PropertyStore store;
  strip->WriteProperties(store);
  EXPECT_EQ(store.ReadInt("NumItems", 0), 6);
  EXPECT_EQ(store.ReadString("tabitem1:text", ""), "&General");
  EXPECT_EQ(store.ReadInt("TabIndex", 1), 3);
  EXPECT_FALSE(store.Contains("TabItem1:Visible")); // defaults are not stored
  kvTabStrip copy;
  copy.ReadProperties(store);
  ASSERT_EQ(copy.TabCount(), 6);
  EXPECT_EQ(copy.TabListIndex(), 3);
  EXPECT_EQ(copy.TabItem(2)->Picture().size(), QSize(16, 16));
  EXPECT_EQ(copy.TabItem(3)->RowNum(), 2);
  EXPECT_EQ(copy.TabItem(4)->Tag(), "F");
  // A null image clears the picture.
  strip->TabItem(2)->setPicture(QImage()); // clearing the icon
  EXPECT_TRUE(strip->TabItem(2)->Picture().isNull());
}

// A count of two billion is cut to 1000 tabs and a stored item key still fills tab 3; a negative
// count reads as no tabs and replaces the 1000 already there.
TEST(TabStripStore, DamagedCountsAreBounded) {
  PropertyStore store;
  store.WritePropertyAlways("NumItems", std::int64_t{2000000000});
  store.WritePropertyAlways("TabItem3:Text", std::string("third"));
  kvTabStrip strip;
  strip.ReadProperties(store);
  EXPECT_EQ(strip.TabCount(), 1000);
  EXPECT_EQ(strip.TabItem(3)->Text(), "third");
  store.WritePropertyAlways("NumItems", std::int64_t{-7});
  strip.ReadProperties(store);
  EXPECT_EQ(strip.TabCount(), 0);
}
