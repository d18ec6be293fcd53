// Behaviour of the simple controls under real mouse and key events.
#include "controls/controls1/kvCheckBox.h"
#include "controls/controls1/kvCommandButton.h"
#include "controls/controls1/kvHotTrack.h"
#include "controls/controls1/kvLabel.h"
#include "controls/controls1/kvRadioButton.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QEnterEvent>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

using namespace kv;

namespace {

// Records the events of a control in the order they are raised.
struct EventLog {
  // Event names in arrival order; tests compare the whole vector, so a missing, extra or reordered
  // event fails.
  std::vector<std::string> entries;
  void add(const std::string &e) { entries.push_back(e); }
};

// Sends a synthetic enter event at local point (2,2), or a plain Leave event, straight to the
// widget, so hot tracking is driven without moving the real cursor.
void hover(QWidget *w, bool inside) {
  if (inside) {
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
  }
}

} // namespace

// Each case presses at (20,10) on an 80 by 24 button and releases at the given point. MouseUp
// carries code 1 for the left button and 2 for the right, plus an on/off flag for whether the
// release lies inside. Click follows only a left release inside, so (-3,5) just past the left edge
// counts as off.
TEST(CommandButton, ClickOnlyWhenTheLeftButtonIsReleasedOverTheEnabledButton) {
  struct Case {
    const char *name;
    Qt::MouseButton button;
    QPoint release;
    bool enabled;
    bool onControl;
    bool click;
  };
  const Case cases[] = {
      {"released inside", Qt::LeftButton, {20, 10}, true, true, true},
      {"released outside", Qt::LeftButton, {200, 10}, true, false, false},
      {"released left of it", Qt::LeftButton, {-3, 5}, true, false, false},
      {"right button", Qt::RightButton, {20, 10}, true, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    kvCommandButton button;
    button.resize(80, 24);
    button.setEnabled(c.enabled);
    EventLog log;
    QObject::connect(&button, &kvControlBase::MouseUp, [&](int b, int, int, int, bool on) {
      log.add("MouseUp " + std::to_string(b) + (on ? " on" : " off"));
    });
    QObject::connect(&button, &kvCommandButton::Click, [&] { log.add("Click"); });
    QTest::mousePress(&button, c.button, {}, QPoint(20, 10));
    QTest::mouseRelease(&button, c.button, {}, c.release);
    const int code = c.button == Qt::LeftButton ? 1 : 2;
    std::vector<std::string> expected{"MouseUp " + std::to_string(code) + (c.onControl ? " on" : " off")};
    if (c.click) {
      expected.push_back("Click");
    }
    EXPECT_EQ(log.entries, expected);
  }
}

// Neither a mouse click nor a Space key may raise Click on a disabled button, and Enabled reports
// the control's own false setting.
TEST(CommandButton, DisabledButtonNeverClicks) {
  kvCommandButton button;
  button.resize(80, 24);
  button.setEnabled(false);
  int clicks = 0;
  QObject::connect(&button, &kvCommandButton::Click, [&] { ++clicks; });
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::keyClick(&button, Qt::Key_Space);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(button.Enabled());
}

// Space raises Click only on key release, while Return raises it at once, so the count goes 0, 1,
// 2 across the three steps.
TEST(CommandButton, SpaceClicksOnReleaseAndEnterAtOnce) {
  kvCommandButton button;
  int clicks = 0;
  QObject::connect(&button, &kvCommandButton::Click, [&] { ++clicks; });
  QTest::keyPress(&button, Qt::Key_Space);
  EXPECT_EQ(clicks, 0);
  QTest::keyRelease(&button, Qt::Key_Space);
  EXPECT_EQ(clicks, 1);
  QTest::keyClick(&button, Qt::Key_Return);
  EXPECT_EQ(clicks, 2);
}

// KeyPress reports character codes, so Shift+P, "l" and Return give three entries: the second is
// 'l' and the third is 13. KeyDown carries the Qt key code together with ekv_ShiftMask while Shift
// is held.
TEST(CommandButton, KeyEventsCarryCodesAndCharacters) {
  kvCommandButton button;
  std::vector<int> ascii;
  std::vector<std::pair<int, int>> downs;
  QObject::connect(&button, &kvControlBase::KeyPress, [&](int k) { ascii.push_back(k); });
  QObject::connect(&button, &kvControlBase::KeyDown,
                   [&](int code, int shift) { downs.emplace_back(code, shift); });
  QTest::keyClick(&button, Qt::Key_P, Qt::ShiftModifier, 0);
  QTest::keyClicks(&button, "l");
  QTest::keyClick(&button, Qt::Key_Return);
  ASSERT_EQ(ascii.size(), 2u + 1u);
  EXPECT_EQ(ascii[1], 'l');
  EXPECT_EQ(ascii[2], 13);
  EXPECT_NE(std::find(downs.begin(), downs.end(), std::make_pair(int(Qt::Key_P), int(ekv_ShiftMask))),
            downs.end());
}

// Entering sets IsHot and raises MouseOver; leaving clears it and raises MouseLeave, once each and
// in that order.
TEST(CommandButton, HotWhileTheMouseIsOver) {
  kvCommandButton button;
  EventLog log;
  QObject::connect(&button, &kvControlBase::MouseOver, [&] { log.add("over"); });
  QObject::connect(&button, &kvControlBase::MouseLeave, [&] { log.add("leave"); });
  hover(&button, true);
  EXPECT_TRUE(button.IsHot());
  hover(&button, false);
  EXPECT_FALSE(button.IsHot());
  EXPECT_EQ(log.entries, (std::vector<std::string>{"over", "leave"}));
}

// A left click moves unchecked to checked, checked to unchecked and indeterminate to checked,
// always clearing Indeterminate. MouseUp comes first, and the Click handler already sees the new
// state.
TEST(CheckBox, MouseToggleRaisesMouseUpThenClickWithTheNewState) {
  struct Case {
    ekv_CheckState before;
    ekv_CheckState after;
  };
  const Case cases[] = {
      {ekv_UnChecked, ekv_Checked}, {ekv_Checked, ekv_UnChecked}, {ekv_Indeterminate, ekv_Checked}};
  for (const auto &c : cases) {
    kvCheckBox box;
    box.resize(120, 20);
    box.setCheckState(c.before);
    EventLog log;
    QObject::connect(&box, &kvControlBase::MouseUp, [&](int, int, int, int, bool) { log.add("MouseUp"); });
    QObject::connect(&box, &kvCheckBox::Click,
                     [&] { log.add("Click " + std::to_string(static_cast<int>(box.CheckState()))); });
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(box.CheckState(), c.after);
    EXPECT_FALSE(box.Indeterminate());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"MouseUp", "Click " + std::to_string(int(c.after))}));
  }
}

// State set from code raises Change for each real change but never Click. setChecked(true),
// Indeterminate and setIndeterminate(false) are three changes. The out-of-range 7 and the repeated
// unchecked write add none.
TEST(CheckBox, CodeChangesRepaintButRaiseNoClick) {
  kvCheckBox box;
  int clicks = 0;
  int changes = 0;
  QObject::connect(&box, &kvCheckBox::Click, [&] { ++clicks; });
  QObject::connect(&box, &kvCheckBox::Change, [&] { ++changes; });
  box.setChecked(true);
  box.setCheckState(ekv_Indeterminate);
  box.setCheckState(7); // not a state: ignored
  box.setIndeterminate(false);
  box.setChecked(false); // already unchecked: nothing changes
  EXPECT_EQ(box.CheckState(), ekv_UnChecked);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(box.setMemberValue("checked", true));
  EXPECT_TRUE(box.Checked());
  EXPECT_EQ(clicks, 0);
}

// A press released at (300,8), outside the 120-pixel box, does not toggle, and a disabled box
// ignores a full click.
TEST(CheckBox, ReleaseOutsideOrDisabledDoesNotToggle) {
  kvCheckBox box;
  box.resize(120, 20);
  int clicks = 0;
  QObject::connect(&box, &kvCheckBox::Click, [&] { ++clicks; });
  QTest::mousePress(&box, Qt::LeftButton, {}, QPoint(8, 8));
  QTest::mouseRelease(&box, Qt::LeftButton, {}, QPoint(300, 8));
  EXPECT_FALSE(box.Checked());
  box.setEnabled(false);
  QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 0);
}

// Space and the keypad Enter key each toggle the box and each raise Click.
TEST(CheckBox, SpaceAndEnterToggle) {
  kvCheckBox box;
  int clicks = 0;
  QObject::connect(&box, &kvCheckBox::Click, [&] { ++clicks; });
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_TRUE(box.Checked());
  QTest::keyClick(&box, Qt::Key_Enter);
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(clicks, 2);
}

// a and b share the default group, while other is put in group 2. Clicking b unchecks a but not
// other. Clicking an already checked button keeps it checked yet still raises Click, hence two
// clicks.
TEST(RadioButton, PickingOneClearsTheOthersOfItsGroupOnly) {
  QWidget parent;
  kvRadioButton a(&parent);
  kvRadioButton b(&parent);
  kvRadioButton other(&parent);
  other.setGroup(2);
  for (auto *r : {&a, &b, &other}) {
    r->resize(100, 20);
  }
  a.setChecked(true);
  other.setChecked(true);
  int clicks = 0;
  QObject::connect(&b, &kvRadioButton::Click, [&] { ++clicks; });
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_TRUE(b.Checked());
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(other.Checked());
  QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(8, 8)); // stays checked
  EXPECT_TRUE(b.Checked());
  EXPECT_EQ(clicks, 2);
}

// The contained QLineEdit is inset by BorderWidth plus BorderMargin on each side. With margin 4
// the inset is 5, giving 90 by 20, and a 60-wide frame then gives width 50. Once
// ResizeContainedControls is off, later resizes leave the width at 50.
TEST(HotTrack, KeepsItsEditBoxInsideTheBorderAndTurnsHot) {
  kvHotTrack htk;
  htk.resize(100, 30);
  htk.show();
  auto *edit = new QLineEdit(&htk);
  // AttachToContainedControl finds the child created just above; a hot track with no child returns
  // false.
  ASSERT_TRUE(htk.AttachToContainedControl());
  EXPECT_EQ(htk.ContainedControl(), edit);
  EXPECT_EQ(edit->geometry(), QRect(3, 3, 94, 24)); // BorderWidth 1 + BorderMargin 2
  htk.setBorderMargin(4);
  EXPECT_EQ(edit->geometry(), QRect(5, 5, 90, 20));
  htk.resize(60, 30);
  EXPECT_EQ(edit->geometry(), QRect(5, 5, 50, 20));
  htk.setResizeContainedControls(false);
  htk.resize(80, 30);
  EXPECT_EQ(edit->geometry().width(), 50);
  hover(&htk, true);
  EXPECT_TRUE(htk.IsHot());
  htk.DettachFromContainedControl();
  EXPECT_EQ(htk.ContainedControl(), nullptr);
  kvHotTrack empty;
  EXPECT_FALSE(empty.AttachToContainedControl());
}

// With IsPath set, text too wide for 150 pixels is shortened with "..." but keeps the final file
// name, and it fits within the label font's width. At 2000 pixels the full text is shown.
TEST(Label, PathTextsKeepTheFileName) {
  kvLabel label;
  label.resize(150, 20);
  label.setText("/home/user/Documents/Kv5220Ctl/Settings/Very long folder name/Settings.dat");
  label.setIsPath(true);
  const QString shown = label.DisplayedText();
  EXPECT_TRUE(shown.endsWith("Settings.dat")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("...")) << shown.toStdString();
  EXPECT_LE(QFontMetrics(label.Font()).horizontalAdvance(shown), 150);
  label.resize(2000, 20);
  EXPECT_EQ(label.DisplayedText(), label.Text());
}

// Setting the same text twice raises Change only once, and the text also becomes the accessible
// name.
TEST(Label, TextChangeRaisesChangeOnce) {
  kvLabel label;
  int changes = 0;
  QObject::connect(&label, &kvLabel::Change, [&] { ++changes; });
  label.setText("On");
  label.setText("On");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(label.accessibleName(), "On");
}

// Enabled reports the control's own setting, not the effective state Qt derives from its parents.
// A disabled parent therefore leaves Enabled true, and WriteProperties stores nothing for it
// because true is its default.
TEST(CommandButton, EnabledIsTheControlsOwnSetting) {
  QWidget parent;
  kvCommandButton button(&parent);
  parent.setEnabled(false);
  EXPECT_FALSE(button.isEnabled());
  EXPECT_TRUE(button.Enabled()); // greyed by its parent, still enabled itself
  PropertyStore store;
  button.WriteProperties(store);
  EXPECT_FALSE(store.Contains("Enabled"));
  parent.setEnabled(true);
  button.setEnabled(false);
  EXPECT_FALSE(button.Enabled());
}

// The accessible name drops the single ampersand mark and turns "&&" into one "&". The accessible
// press action raises Click, and a check box reports both checkable and checked states.
TEST(CommandButton, ScreenReadersHearTheCaptionWithoutItsAccessKeyMark) {
  kvCommandButton button;
  button.setText("&Start && stop");
  EXPECT_EQ(button.accessibleName(), "Start & stop");
  QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&button);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  int clicks = 0;
  QObject::connect(&button, &kvCommandButton::Click, [&] { ++clicks; });
  a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicks, 1);
  kvCheckBox box;
  QAccessibleInterface *b = QAccessible::queryAccessibleInterface(&box);
  box.setChecked(true);
  EXPECT_TRUE(b->state().checkable);
  EXPECT_TRUE(b->state().checked);
}
