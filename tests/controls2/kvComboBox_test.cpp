// Combo box selection rules, events and the drop-down list's life.
#include "controls/controls2/kvComboBox.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>

#include <string>
#include <vector>

using namespace kv;

namespace {

// Each test gets a 300 by 200 window holding a combo box with six items. Handlers record every
// ListIndexChanged pair as (new, old) and the order of ListClick, Click and AfterHide.
struct ComboFixture : ::testing::Test {
  QWidget window;
  kvComboBox *combo = nullptr;
  std::vector<std::pair<int, int>> changes;
  std::vector<std::string> events;

  void SetUp() override {
    window.resize(300, 200);
    combo = new kvComboBox(&window);
    combo->setGeometry(10, 10, 150, 24);
    for (const char *t : {"Off", "Sine", "Trapezoid", "Square", "Triangle", "Sawtooth"}) {
      combo->ListBoxCtrl()->Add(t);
    }
    QObject::connect(combo, &kvComboBox::ListIndexChanged, [this](int n, int o) {
      changes.emplace_back(n, o);
      events.push_back("ListIndexChanged");
    });
    QObject::connect(combo, &kvComboBox::ListClick,
                     [this](kvListItem *li) { events.push_back("ListClick " + li->Text().toStdString()); });
    QObject::connect(combo, &kvComboBox::Click, [this] { events.push_back("Click"); });
    QObject::connect(combo, &kvComboBox::AfterHide, [this](QWidget *) { events.push_back("AfterHide"); });
  }

  // Counts selected items over indexes 1 to ItemCount, since items are numbered from 1.
  int selectedCount() const {
    int n = 0;
    for (int i = 1; i <= combo->ListBoxCtrl()->ItemCount(); ++i) {
      n += combo->ListBoxCtrl()->Item(i)->Selected() ? 1 : 0;
    }
    return n;
  }
};

} // namespace

// A write past the end clamps to the last item, 6. A write of 0 or below clears the index to -1
// and empties the text without raising anything. ListIndexChanged fires only on a real change, so
// the next pick reports old value -1.
TEST_F(ComboFixture, ListIndexIsClampedAndRaisesOnlyOnARealChange) {
  struct Step {
    int write;
    int index;
    const char *text;
    std::vector<std::pair<int, int>> raised;
  };
  const Step steps[] = {
      {9, 6, "Sawtooth", {{6, -1}}}, // past the end: the last item
      {9, 6, "Sawtooth", {}},        // the same again: nothing
      {6, 6, "Sawtooth", {}},
      {3, 3, "Trapezoid", {{3, 6}}},
      {0, -1, "", {}}, // none: text emptied, no selection
      {-4, -1, "", {}},
      {1, 1, "Off", {{1, -1}}},
  };
  for (const auto &s : steps) {
    SCOPED_TRACE(s.write);
    changes.clear();
    combo->setListIndex(s.write);
    EXPECT_EQ(combo->ListIndex(), s.index);
    EXPECT_EQ(combo->Text().toStdString(), s.text);
    EXPECT_EQ(changes, s.raised);
    // At most one item is ever selected, and none while the index is -1.
    EXPECT_EQ(selectedCount(), s.index > 0 ? 1 : 0);
    if (s.index > 0) {
      EXPECT_TRUE(combo->ListBoxCtrl()->Item(s.index)->Selected());
    }
  }
}

// On an empty list any index reads back as -1 without raising a change, including one written
// through the lower-case member name.
TEST_F(ComboFixture, EmptyListGivesNoSelection) {
  combo->ListBoxCtrl()->Clear();
  combo->setListIndex(2);
  EXPECT_EQ(combo->ListIndex(), -1);
  EXPECT_TRUE(changes.empty());
  EXPECT_TRUE(combo->setMemberValue("listindex", 2));
  EXPECT_EQ(combo->memberValue("ListIndex").toInt(), -1);
}

// A click on the closed box raises Click alone and does not open the list.
TEST_F(ComboFixture, ClickOnTheBoxOnlyRaisesClick) {
  window.show();
  QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(events, std::vector<std::string>{"Click"});
  EXPECT_FALSE(combo->IsDroppedDown());
}

// BeforeDropDown receives the list box and can veto the drop-down; ShowDropDown then returns false
// and the popup window stays hidden.
TEST_F(ComboFixture, CancelledDropDownStaysClosed) {
  window.show();
  int asked = 0;
  QObject::connect(combo, &kvComboBox::BeforeDropDown, [&](QWidget *obj, bool &cancel) {
    ++asked;
    EXPECT_EQ(obj, combo->ListBoxCtrl());
    cancel = true;
  });
  EXPECT_FALSE(combo->ShowDropDown());
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(combo->IsDroppedDown());
  EXPECT_FALSE(combo->ListBoxCtrl()->window()->isVisible());
}

// The popup is a Qt::Tool window aligned with the box's left edge, as wide as the box and at most
// ListHeight tall. It sits just below the box when there is room; otherwise its bottom sits just
// above. A window 60 pixels from the bottom of the available area forces the upward case.
TEST_F(ComboFixture, DropDownSitsUnderTheBoxOrAboveWhenItDoesNotFit) {
  window.show();
  const QRect avail = combo->screen()->availableGeometry();
  struct Case {
    const char *name;
    int windowTop;
    bool below;
  };
  const Case cases[] = {{"room below", avail.top() + 20, true},
                        {"at the bottom", avail.bottom() - 60, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    window.move(avail.left() + 20, c.windowTop);
    QApplication::processEvents();
    ASSERT_TRUE(combo->ShowDropDown());
    QWidget *popup = combo->ListBoxCtrl()->window();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->windowFlags() & Qt::Tool);
    const QRect g = popup->geometry();
    const QRect box(combo->mapToGlobal(QPoint(0, 0)), combo->size());
    EXPECT_EQ(g.left(), box.left());
    EXPECT_EQ(g.width(), box.width());
    EXPECT_LE(g.height(), combo->ListHeight());
    if (c.below) {
      EXPECT_EQ(g.top(), box.bottom() + 1);
    } else {
      EXPECT_EQ(g.bottom(), box.top() - 1);
    }
    combo->HideDropDown();
    EXPECT_FALSE(popup->isVisible());
  }
}

TEST_F(ComboFixture, PickingHidesSetsTextThenRaisesListClickAndListIndexChanged) {
  window.show();
  combo->setListIndex(2);
  changes.clear();
  events.clear();
  ASSERT_TRUE(combo->ShowDropDown());
  kvListBox *list = combo->ListBoxCtrl();
  // Clicks in the middle of item 4's row, one pixel below its top, so the pick lands on Square.
  const QRect r(0, list->Item(4)->TopOfItem() + 1, list->width(), list->Item(4)->Height());
  QTest::mouseClick(list, Qt::LeftButton, {}, r.center());
  EXPECT_FALSE(combo->IsDroppedDown());
  EXPECT_EQ(combo->Text(), "Square");
  EXPECT_EQ(combo->ListIndex(), 4);
  // The list hides first, then ListClick fires, then ListIndexChanged with (4, 2).
  EXPECT_EQ(events, (std::vector<std::string>{"AfterHide", "ListClick Square", "ListIndexChanged"}));
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{4, 2}}));
}

// While the list is open, a press and release on the combo box itself leaves it open, but a click
// on another widget in the window closes it.
TEST_F(ComboFixture, PressOutsideClosesButAPressOnTheBoxIsLeftToTheHost) {
  auto *other = new QWidget(&window);
  other->setGeometry(200, 150, 50, 30);
  window.show();
  ASSERT_TRUE(combo->ShowDropDown());
  QTest::mousePress(combo, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseRelease(combo, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(combo->IsDroppedDown());
  QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(combo->IsDroppedDown());
}

TEST_F(ComboFixture, MovingTheWindowClosesTheList) {
  window.show();
  ASSERT_TRUE(combo->ShowDropDown());
  window.move(window.pos() + QPoint(30, 20));
  // The close is awaited for up to 5000 ms instead of being checked at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->IsDroppedDown(); }, 5000));
}

// With the list closed, Down and Up step the index from -1 to 1, then 2, then back to 1, and stop
// at the first item. In the open list, Down, Down and Return pick item 3, and Escape closes the
// list.
TEST_F(ComboFixture, KeyboardMovesTheSelectionAndPicksFromTheOpenList) {
  window.show();
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(combo->ListIndex(), 2);
  QTest::keyClick(combo, Qt::Key_Up);
  QTest::keyClick(combo, Qt::Key_Up); // already at the first item
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, -1}, {2, 1}, {1, 2}}));
  ASSERT_TRUE(combo->ShowDropDown());
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Down);
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_FALSE(combo->IsDroppedDown());
  EXPECT_EQ(combo->ListIndex(), 3);
  ASSERT_TRUE(combo->ShowDropDown());
  QTest::keyClick(combo, Qt::Key_Escape);
  EXPECT_FALSE(combo->IsDroppedDown());
}

// With DropDownControlName set, the named widget is shown in the popup instead of the list and is
// passed to BeforeDropDown. Hiding returns it to its parent and its former geometry. A name that
// matches no widget makes ShowDropDown fail.
TEST_F(ComboFixture, NamedControlDropsDownInsteadAndGoesBack) {
  auto *panel = new QWidget(&window);
  panel->setObjectName("picCalendar");
  panel->setGeometry(100, 100, 120, 60);
  window.show();
  combo->setDropDownControlName("picCalendar");
  QWidget *seen = nullptr;
  QObject::connect(combo, &kvComboBox::BeforeDropDown, [&](QWidget *obj, bool &) { seen = obj; });
  ASSERT_TRUE(combo->ShowDropDown());
  EXPECT_EQ(seen, panel);
  EXPECT_TRUE(panel->window()->windowFlags() & Qt::Tool);
  combo->HideDropDown();
  EXPECT_EQ(panel->parentWidget(), &window);
  EXPECT_EQ(panel->geometry(), QRect(100, 100, 120, 60));
  combo->setDropDownControlName("noSuchControl");
  EXPECT_FALSE(combo->ShowDropDown());
}
