// List box: the item list operations, selection by mouse and keyboard,
// scrolling into view, batching with AutoUpdate, and stored items.
#include "controls/controls2/kvListBox.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

using namespace kv;

namespace {

// Returns the item texts in order, and on the way checks that each item's Index equals its 1-based
// position, so every use also proves the indexes were renumbered after an insert or remove.
std::vector<std::string> texts(const kvListBox &list) {
  std::vector<std::string> out;
  for (int i = 1; i <= list.ItemCount(); ++i) {
    EXPECT_EQ(list.Item(i)->Index(), i);
    out.push_back(list.Item(i)->Text().toStdString());
  }
  return out;
}

// Gives a point inside item index in widget coordinates: its top in the whole list, less
// DisplayPosition (how far the list is scrolled), plus one and half its height; x is a third of
// the width. With the list unscrolled and items 20 high, item 2 at top 20 gives y = 1 + 20 - 0 +
// 10 = 31.
QPoint centreOf(const kvListBox &list, int index) {
  const kvListItem *item = list.Item(index);
  return QPoint(list.width() / 3, 1 + item->TopOfItem() - list.DisplayPosition() + item->Height() / 2);
}

} // namespace

TEST(ListBox, AddInsertRemoveClearKeepTheOrderAndIndexes) {
  kvListBox list;
  list.Add("b");
  list.AddWithTag("d", "4");
  struct Step {
    const char *text;
    int after;
    std::vector<std::string> result;
  };
  // Each step inserts after the given position: 0 puts the text first, 2 after the second item, 99
  // (past the end) appends, and -3 also puts it first, so out-of-range positions are clamped
  // rather than refused.
  const Step steps[] = {
      {"a", 0, {"a", "b", "d"}},
      {"c", 2, {"a", "b", "c", "d"}},
      {"e", 99, {"a", "b", "c", "d", "e"}},
      {"z", -3, {"z", "a", "b", "c", "d", "e"}},
  };
  for (const auto &s : steps) {
    list.Insert(s.text, s.after);
    EXPECT_EQ(texts(list), s.result);
  }
  // "d" was added with tag "4"; after the inserts it sits fifth (z, a, b, c, d) and still carries
  // its tag.
  EXPECT_EQ(list.Item(5)->Tag(), "4");
  EXPECT_TRUE(list.Remove(1));
  // With five items left, 0 and 6 both fall outside 1..5, so Remove refuses them and reports
  // false.
  EXPECT_FALSE(list.Remove(0));
  EXPECT_FALSE(list.Remove(6));
  EXPECT_EQ(texts(list), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // Item answers nullptr outside 1..ItemCount rather than failing.
  EXPECT_EQ(list.Item(0), nullptr);
  EXPECT_EQ(list.Item(6), nullptr);
  // Found by the whole text, the first of equal texts, and 0 for none.
  list.Add("c");
  // The added "c" is sixth, yet the earlier one at 3 is found; "C" finding nothing shows the match
  // is case-sensitive.
  EXPECT_EQ(list.FindItem("c"), 3);
  EXPECT_EQ(list.FindItem("e"), 5);
  EXPECT_EQ(list.FindItem("C"), 0);
  EXPECT_EQ(list.FindItem(""), 0);
  list.Clear();
  EXPECT_EQ(list.FindItem("a"), 0);
  EXPECT_EQ(list.ItemCount(), 0);
  // Clear also drops the laid-out height to 0.
  EXPECT_EQ(list.TotalListHeight(), 0);
}

// Item 1 is a separator bar and item 3 is disabled: clicking them raises no Click and selects
// nothing, so only items 4 and 2 are reported. Selecting 2 deselects 4, as the list is not
// multi-select here.
TEST(ListBox, MouseSelectsUsableItemsAndRaisesClick) {
  kvListBox list;
  list.resize(200, 300);
  list.Add("Commands")->setSeparator(kvListItem::SeparatorBar);
  list.Add("RING");
  list.Add("PAUSE")->setEnabled(false);
  list.Add("END");
  list.show();
  std::vector<kvListItem *> clicked;
  QObject::connect(&list, &kvListBox::Click, [&](kvListItem *li) { clicked.push_back(li); });
  for (int i : {1, 3, 4, 2}) {
    QTest::mouseClick(&list, Qt::LeftButton, {}, centreOf(list, i));
  }
  EXPECT_EQ(clicked, (std::vector<kvListItem *>{list.Item(4), list.Item(2)}));
  EXPECT_EQ(list.SelectedIndex(), 2);
  EXPECT_FALSE(list.Item(4)->Selected());
}

// In multi-select a click toggles one item and leaves the others: 1 on, 3 on, 1 off. With
// multi-select off again, setSelected(true) on item 2 clears item 3.
TEST(ListBox, MultiSelectTogglesItems) {
  kvListBox list;
  list.resize(200, 300);
  list.setMultiSelect(true);
  for (const char *t : {"a", "b", "c"}) {
    list.Add(t);
  }
  list.show();
  QTest::mouseClick(&list, Qt::LeftButton, {}, centreOf(list, 1));
  QTest::mouseClick(&list, Qt::LeftButton, {}, centreOf(list, 3));
  QTest::mouseClick(&list, Qt::LeftButton, {}, centreOf(list, 1));
  EXPECT_FALSE(list.Item(1)->Selected());
  EXPECT_TRUE(list.Item(3)->Selected());
  list.setMultiSelect(false);
  list.Item(2)->setSelected(true);
  EXPECT_FALSE(list.Item(3)->Selected());
}

TEST(ListBox, KeyboardMovesOverSeparatorsAndDisabledItems) {
  kvListBox list;
  list.resize(200, 300);
  list.Add("Head")->setSeparator(kvListItem::SeparatorBar);
  list.Add("one");
  list.Add("")->setSeparator(kvListItem::SeparatorBar);
  list.Add("off")->setEnabled(false);
  list.Add("two");
  std::vector<int> clicked;
  QObject::connect(&list, &kvListBox::Click, [&](kvListItem *li) { clicked.push_back(li->Index()); });
  // Nothing is selected at first; the first Down lands on item 2, skipping the separator at 1.
  QTest::keyClick(&list, Qt::Key_Down);
  // Skips the blank separator at 3 and the disabled item at 4 to reach 5.
  QTest::keyClick(&list, Qt::Key_Down);
  QTest::keyClick(&list, Qt::Key_Down); // last usable item: stays
  QTest::keyClick(&list, Qt::Key_Up);
  QTest::keyClick(&list, Qt::Key_Return);
  // Each move raises Click: Down to 2, Down to 5, Up back to 2, and Return raises Click again on
  // the selected item; the Down that cannot move raises nothing.
  EXPECT_EQ(clicked, (std::vector<int>{2, 5, 2, 2}));
  EXPECT_EQ(list.SelectedIndex(), 2);
}

// The visible height is 98, the list's 100 pixels less 2. EnsureVisible(30) scrolls down only
// until item 30's bottom meets the view's bottom; EnsureVisible(2) then scrolls up only until item
// 2's top meets the top. setDisplayPosition clamps to 0..TotalListHeight - 98.
TEST(ListBox, EnsureVisibleScrollsJustEnough) {
  kvListBox list;
  list.resize(200, 100);
  for (int i = 1; i <= 40; ++i) {
    list.Add(QString("line %1").arg(i));
  }
  list.show();
  ASSERT_GT(list.TotalListHeight(), 100);
  list.EnsureVisible(30);
  const kvListItem *item = list.Item(30);
  EXPECT_EQ(list.DisplayPosition(), item->TopOfItem() + item->Height() - 98);
  list.EnsureVisible(31);
  list.EnsureVisible(2);
  EXPECT_EQ(list.DisplayPosition(), list.Item(2)->TopOfItem());
  list.setDisplayPosition(-50);
  EXPECT_EQ(list.DisplayPosition(), 0);
  list.setDisplayPosition(1 << 20);
  EXPECT_EQ(list.DisplayPosition(), list.TotalListHeight() - 98);
}

// With AutoUpdate off, Add leaves TotalListHeight stale; Update lays out all three lines (every
// line here has one height, so 3 * one), and switching AutoUpdate back on lays out the line added
// while it was off.
TEST(ListBox, AutoUpdateOffDefersTheLayout) {
  kvListBox list;
  list.resize(200, 100);
  list.Add("a");
  const int one = list.TotalListHeight();
  list.setAutoUpdate(false);
  list.Add("b");
  list.Add("c");
  EXPECT_EQ(list.TotalListHeight(), one);
  list.Update();
  EXPECT_EQ(list.TotalListHeight(), 3 * one);
  list.Add("d");
  list.setAutoUpdate(true);
  EXPECT_EQ(list.TotalListHeight(), 4 * one);
}

// Only members that change the room a line takes re-measure the lines.
TEST(ListBox, FontsAndMarginsResizeEveryLineInsideAnAutoUpdateBracket) {
  kvListBox list;
  list.resize(200, 100);
  for (const char *text : {"a", "b", "c"}) {
    list.Add(text);
  }
  const int small = list.TotalListHeight();
  // The font change waits for the bracket's end, and then every line is measured again.
  list.setAutoUpdate(false);
  QFont big = list.Font();
  big.setPointSize(big.pointSize() * 3);
  list.setFont(big);
  list.setAutoUpdate(true);
  const int large = list.TotalListHeight();
  EXPECT_GT(large, small);
  // Five more pixels of margin above and below each of three lines: 3 * 2 * 5 = 30 extra.
  list.setItemMargin(list.ItemMargin() + 5);
  EXPECT_EQ(list.TotalListHeight(), large + 3 * 2 * 5);
  // Colour changes, on the list or on one item, leave every height as it was.
  list.setColour_Text(kvRGB(200, 0, 0));
  list.Item(2)->setColour_Text(kvRGB(0, 0, 200));
  EXPECT_EQ(list.TotalListHeight(), large + 3 * 2 * 5);
}

// Writing stores the count and per-item keys such as ListItem2:Tag; values at their defaults, like
// Enabled, are left out. Reading into a fresh list restores selection, the bold per-item font, the
// colour and the tip; an item never given a font has none, and one never given a colour reads -1.
TEST(ListBox, ItemsSurviveTheStore) {
  kvListBox list;
  list.Add("plain");
  kvListItem *red = list.AddWithTag("red", "T1");
  red->setColour_Text(0x0000FF);
  red->setToolTipText("tip");
  list.Add("Bar")->setSeparator(kvListItem::SeparatorBar);
  list.Item(1)->setSelected(true);
  QFont bold("Arial", 9);
  bold.setBold(true);
  list.Item(1)->setFont(bold);
  PropertyStore store;
  list.WriteProperties(store);
  EXPECT_EQ(store.ReadInt("NumItems", 0), 3);
  EXPECT_EQ(store.ReadString("ListItem2:Tag", ""), "T1");
  EXPECT_FALSE(store.Contains("ListItem2:Enabled"));
  kvListBox copy;
  copy.ReadProperties(store);
  ASSERT_EQ(copy.ItemCount(), 3);
  EXPECT_TRUE(copy.Item(1)->Selected());
  EXPECT_TRUE(copy.Item(1)->Font().has_value());
  EXPECT_TRUE(copy.Item(1)->Font()->bold());
  EXPECT_FALSE(copy.Item(2)->Font().has_value());
  EXPECT_EQ(copy.Item(2)->Colour_Text(), 0x0000FF);
  EXPECT_EQ(copy.Item(1)->Colour_Text(), -1);
  EXPECT_EQ(copy.Item(2)->ToolTipText(), "tip");
  EXPECT_TRUE(copy.Item(3)->IsSeparator());
}
