// The debug window on the simulated instrument: real widgets (offscreen), the
// real serial transport on a pseudo-terminal, the timers' ticks driven by the
// test. What the window sent is read from the simulator's transcript.
#include "app/diagnostics/DebugHost.h"
#include "app/diagnostics/DebugWindowText.h"
#include "app/diagnostics/ui/frmDebug.h"
#include "app/registers/modApiRingGenerator.h"
#include "controls/controls2/kvListBox.h"
#include "support/SimWorld.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace {

using kvtest::SimWorld;

// Holds the main window's resolution flag and counts every write, so a test can tell whether the
// debug window wrote to it at all.
class FakeHost : public kv::DebugHost {
public:
  bool Prop_IsExpandMeasResolution() const override { return expand; }
  void setProp_IsExpandMeasResolution(bool on) override {
    expand = on;
    ++sets;
  }
  bool expand = false;
  int sets = 0;
};

// Records each message box's text and answers Ok at once, so no box is shown and a test can check
// what the user would have been told.
class RecordedBoxes : public kv::BigLibMessageBox {
public:
  kv::MsgBoxAnswer show(kv::MsgBoxIcon, kv::MsgBoxButtons, const std::string &,
                        const std::string &text) override {
    texts.push_back(text);
    return kv::MsgBoxAnswer::Ok;
  }
  std::vector<std::string> texts;
};

// Delivers pending deleteLater deletions, so a window that unloaded itself is really gone and the
// QPointer reads null.
void flushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// Each test opens a debug window on the simulated instrument with message boxes recorded. SetUp
// clears the simulator's transcript after the window is shown, so a test sees only the commands
// its own steps send. TearDown unloads the window only if it still exists, since some tests close
// it themselves.
class DebugWindow : public ::testing::Test {
protected:
  void SetUp() override {
    window = new kv::frmDebug(world.api, world.log, &boxes);
    window->Init(&host, world.id);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    world.newCommands();
  }
  void TearDown() override {
    if (window) {
      window->UnloadMe();
    }
    flushDeletes();
  }

  // Finds a child by object name; a missing one fails the test but still returns nullptr to the
  // caller.
  template <class T> T *child(const QString &name) {
    T *w = window->findChild<T *>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // QPushButton::click does nothing on a disabled button, so the check turns a silent no-op into a
  // failure.
  void click(const QString &button) {
    QPushButton *b = child<QPushButton>(button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << button.toStdString();
    b->click();
  }
  void selectView(int view) { child<QListWidget>("lstViews")->setCurrentRow(view); }
  // Focus only takes in an active window, so the window is activated and waited for before the
  // widget is focused and checked.
  void focus(QWidget *w) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    w->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->hasFocus());
  }
  // Item numbers of the listed lines, in list order.
  std::vector<std::int32_t> listedItems() {
    std::vector<std::int32_t> items;
    QListWidget *list = child<QListWidget>("lstItems");
    for (int i = 0; i < list->count(); ++i) {
      items.push_back(kv::SplitDeviceItemLine(list->item(i)->text().toStdString()).item);
    }
    return items;
  }
  // Zero-based row of an item's line, or -1 when it is not listed.
  int rowOfItem(std::int32_t item) {
    const auto items = listedItems();
    const auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<int>(it - items.begin());
  }
  QString itemLine(std::int32_t item) {
    const int row = rowOfItem(item);
    return row < 0 ? QString() : child<QListWidget>("lstItems")->item(row)->text();
  }
  void selectItem(std::int32_t item) {
    const int row = rowOfItem(item);
    ASSERT_GE(row, 0) << item;
    child<QListWidget>("lstItems")->setCurrentRow(row);
  }
  std::vector<std::int32_t> queuedErrors() { return world.errorCodes(); }

  SimWorld world;
  RecordedBoxes boxes;
  FakeHost host;
  QPointer<kv::frmDebug> window;
};

// ---- Views, sizing and lifecycle ---------------------------------------------

TEST_F(DebugWindow, CaptionViewsAndTheirFrames) {
  // Views are chosen from lstViews, each backed by a frame fraView_N whose accessible description
  // is "fraView(N)"; choosing any view, in any order, shows its frame and hides the other five.
  EXPECT_EQ(window->windowTitle(), "KV-5220 Debug Information");
  QListWidget *views = child<QListWidget>("lstViews");
  const QStringList entries{"General", "Items", "Communication", "BNC Input/Output", "HV Supply", "Captures"};
  const QStringList captions{"General",          "Device Items",        "Communication",
                             "BNC I/O",          "High Voltage Supply", "Captures"};
  ASSERT_EQ(views->count(), 6);
  EXPECT_EQ(views->currentRow(), 0);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(views->item(i)->text(), entries[i]);
    auto *frame = child<QGroupBox>(QStringLiteral("fraView_%1").arg(i));
    EXPECT_EQ(frame->title(), captions[i]);
    EXPECT_EQ(frame->accessibleDescription(), QStringLiteral("fraView(%1)").arg(i));
  }
  for (int shown = 5; shown >= 0; --shown) {
    selectView(shown);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(child<QGroupBox>(QStringLiteral("fraView_%1").arg(i))->isVisible(), i == shown) << shown << i;
    }
  }
  // Controls carry what a user reads and their own name.
  EXPECT_EQ(child<QPushButton>("cmdReadItems")->accessibleName(), "Read Items");
  EXPECT_EQ(child<QLineEdit>("txtItemValue")->accessibleName(), "Item Value:");
  EXPECT_EQ(child<QPushButton>("cmdSupply_2")->accessibleDescription(), "cmdSupply(2)");
  EXPECT_EQ(child<QPushButton>("cmdCopy")->toolTip(), "Copy log entries to the clipboard.");
}

// Each timer runs only while its view is shown: the log's at 100 ms, the BNC and captures views'
// at 500 ms. Nothing runs on the first view; hiding the window stops the captures timer, and
// showing it again restarts it.
TEST_F(DebugWindow, EachTimerRunsOnlyWhileItsViewIsShown) {
  auto *log = window->findChild<QTimer *>("timLog");
  auto *bnc = window->findChild<QTimer *>("timBnc");
  auto *captures = window->findChild<QTimer *>("timCaptures");
  ASSERT_TRUE(log && bnc && captures);
  EXPECT_FALSE(log->isActive() || bnc->isActive() || captures->isActive());
  selectView(kv::frmDebug::ViewCommunication);
  EXPECT_TRUE(log->isActive());
  EXPECT_EQ(log->interval(), 100);
  EXPECT_FALSE(bnc->isActive() || captures->isActive());
  selectView(kv::frmDebug::ViewBnc);
  EXPECT_TRUE(bnc->isActive());
  EXPECT_EQ(bnc->interval(), 500);
  EXPECT_FALSE(log->isActive() || captures->isActive());
  selectView(kv::frmDebug::ViewCaptures);
  EXPECT_TRUE(captures->isActive());
  EXPECT_EQ(captures->interval(), 500);
  window->hide();
  EXPECT_FALSE(captures->isActive());
  window->show();
  EXPECT_TRUE(captures->isActive());
}

// Sizes follow twips at 15 to a pixel, so 120 twips are 8 pixels and 60 are 4. The view list sits
// 8 in from the corner, 140 wide and 8 short of the bottom; each frame starts at 8 + 140 + 8 =
// 156, ends 4 before the right edge and is 16 shorter than the window.
TEST_F(DebugWindow, ResizingFollowsTheTwipRules) {
  window->resize(900, 600);
  QCoreApplication::processEvents();
  EXPECT_EQ(child<QListWidget>("lstViews")->geometry(), QRect(8, 8, 140, 600 - 16));
  for (int i = 0; i < 6; ++i) {
    const QRect frame = child<QGroupBox>(QStringLiteral("fraView_%1").arg(i))->geometry();
    EXPECT_EQ(frame.left(), 156);
    EXPECT_EQ(frame.right() + 1, 900 - 4) << "60 twips short of the right edge";
    EXPECT_EQ(frame.height(), 600 - 2 * 8);
  }
  const QRect frame = child<QGroupBox>("fraView_1")->geometry();
  // These lists sit 8 pixels from the frame's right edge, and all but lstItems, which has the
  // value row under it, 8 from its bottom.
  for (const char *name : {"lstItems", "lstLog", "txtCapData"}) {
    const QRect r = window->findChild<QWidget *>(name)->geometry();
    EXPECT_EQ(frame.width() - (r.right() + 1), 8) << name << ": 120 twips from the frame's right edge";
    if (std::string(name) != "lstItems") {
      EXPECT_EQ(frame.height() - (r.bottom() + 1), 8) << name;
    }
  }
  // The value row sits 60 twips under the item list, inside the frame.
  const QRect items = child<QListWidget>("lstItems")->geometry();
  const QRect value = child<QLineEdit>("txtItemValue")->geometry();
  // The 4 pixels are the 60 twips between the list and the value row; the Set button shares the
  // row and stays inside the frame.
  EXPECT_EQ(value.top(), items.bottom() + 1 + 4);
  EXPECT_EQ(child<QPushButton>("cmdSetItemValue")->geometry().top(), value.top());
  EXPECT_LE(child<QPushButton>("cmdSetItemValue")->geometry().bottom(), frame.height() - 8);

  // Dimensions count as at least 3000 twips.
  window->resize(100, 120);
  // A 100 by 120 window is laid out as 200 by 200: the list is 200 - 16 high and each frame 200 -
  // 156 - 4 = 40 wide.
  QCoreApplication::processEvents();
  EXPECT_EQ(child<QListWidget>("lstViews")->height(), 200 - 16);
  EXPECT_EQ(child<QGroupBox>("fraView_0")->width(), 200 - 156 - 4);
}

// Init copies the host's flag into the box, and each click writes the box's state back through the
// host.
TEST_F(DebugWindow, InitTakesTheResolutionFromTheMainWindowAndTheBoxSetsIt) {
  auto *box = child<QCheckBox>("chkExpandRes");
  EXPECT_EQ(box->text(), "Increase Measurement Display Resolution");
  EXPECT_FALSE(box->isChecked());
  host.expand = true;
  window->Init(&host, world.id);
  EXPECT_TRUE(box->isChecked());
  box->click();
  EXPECT_FALSE(host.expand);
  box->click();
  EXPECT_TRUE(host.expand);
  // With the main window gone the box changes nothing.
  const int sets = host.sets;
  window->Init(nullptr, world.id);
  box->click();
  EXPECT_EQ(host.sets, sets);
}

// UnloadMe raises Unloading exactly once and deletes the window later; it is gone only after the
// deferred deletions run.
TEST_F(DebugWindow, UnloadMeRaisesUnloadingOnceAndTheWindowGoes) {
  QSignalSpy unloading(window.data(), &kv::frmDebug::Unloading);
  window->UnloadMe();
  EXPECT_EQ(unloading.count(), 1);
  flushDeletes();
  EXPECT_TRUE(window.isNull());
}

// Closing the window directly, with the log timer running, takes the same path.
TEST_F(DebugWindow, TheUserClosingItRaisesUnloadingToo) {
  QSignalSpy unloading(window.data(), &kv::frmDebug::Unloading);
  selectView(kv::frmDebug::ViewCommunication);
  window->close();
  EXPECT_EQ(unloading.count(), 1);
  flushDeletes();
  EXPECT_TRUE(window.isNull());
}

// ---- Device Items ------------------------------------------------------------

TEST_F(DebugWindow, ReadItemsListsExactlyTheInstrumentsItemsAndLeavesNoError) {
  // Read Items asks for items 1 to 80 one at a time, then from 1000 upward until the first
  // refusal, at 1003: 80 + 4 requests. Only answered items are listed (1 to 4, 50 to 53, 62 to 80,
  // 1000 to 1002), the refusals leave nothing in the error queue, and the value row stays disabled
  // until a line is chosen.
  click("cmdReadItems");
  std::vector<std::int32_t> expected;
  for (int i : {1, 2, 3, 4, 50, 51, 52, 53}) {
    expected.push_back(i);
  }
  for (int i = 62; i <= 80; ++i) {
    expected.push_back(i);
  }
  for (int i : {1000, 1001, 1002}) {
    expected.push_back(i);
  }
  EXPECT_EQ(listedItems(), expected);
  EXPECT_EQ(queuedErrors(), std::vector<std::int32_t>{}) << "the main window's Errors box stays clean";
  // Items 1 to 80 were each asked for, then 1000 up to the first failure.
  const auto sent = world.newCommands();
  ASSERT_EQ(sent.size(), 80u + 4u);
  EXPECT_EQ(sent.front(), "#4(1)");
  EXPECT_EQ(sent[79], "#4(80)");
  EXPECT_EQ(sent.back(), "#4(1003)");

  const double feedBase = kvsim::InstrumentConfig{}.feedBaseOhms;
  // Item 67's line shows the simulator's configured feedBaseOhms in the shared line format.
  EXPECT_EQ(itemLine(67).toStdString(), kv::DeviceItemLine(67, feedBase));
  EXPECT_TRUE(itemLine(1).startsWith("0001     x0000000C       'MCU version code")) << itemLine(1).toStdString();
  EXPECT_FALSE(child<QLineEdit>("txtItemValue")->isEnabled());
  EXPECT_FALSE(child<QLabel>("labItemValue")->isEnabled());
  EXPECT_FALSE(child<QPushButton>("cmdSetItemValue")->isEnabled());
}

// Choosing a line copies its value text into the box and enables setting; hex items keep their "x"
// form.
TEST_F(DebugWindow, SelectingALineTakesItsValueAndEnablesSetting) {
  click("cmdReadItems");
  selectItem(62);
  EXPECT_EQ(child<QLineEdit>("txtItemValue")->text(), "250");
  EXPECT_TRUE(child<QLineEdit>("txtItemValue")->isEnabled());
  EXPECT_TRUE(child<QPushButton>("cmdSetItemValue")->isEnabled());
  selectItem(1);
  EXPECT_EQ(child<QLineEdit>("txtItemValue")->text(), "x0000000C");
  // Reading again disables the value row until a line is chosen.
  click("cmdReadItems");
  EXPECT_FALSE(child<QPushButton>("cmdSetItemValue")->isEnabled());
}

// Typed text is cut at twelve characters: fourteen are typed, twelve kept.
TEST_F(DebugWindow, ItemValueBoxTakesTwelveTypedCharacters) {
  click("cmdReadItems");
  selectItem(62);
  QLineEdit *box = child<QLineEdit>("txtItemValue");
  focus(box);
  box->selectAll();
  QTest::keyClicks(box, "12345678901234");
  EXPECT_EQ(box->text(), "123456789012");
}

// The value is trimmed and sent with #5, six decimals for item 62, then item 62 is read again with
// #4 and no box appears. Item 62 is the ninth line listed (after 1 to 4 and 50 to 53), so row 8
// shows the line was replaced where it stood.
TEST_F(DebugWindow, SetItemValueSendsTheNumberAndShowsTheReadBack) {
  click("cmdReadItems");
  world.newCommands();
  selectItem(62);
  child<QLineEdit>("txtItemValue")->setText(" 1.05 ");
  click("cmdSetItemValue");
  EXPECT_EQ(world.newCommands(), (std::vector<std::string>{"#5(62,1.050000)", "#4(62)"}));
  EXPECT_TRUE(boxes.texts.empty());
  // The line shows what the instrument holds now (it keeps its own precision).
  double held = 0;
  ASSERT_EQ(kv::ReadDeviceItem(world.api, world.id, 62, held), 0);
  EXPECT_NEAR(held, 1.05, 1e-4);
  world.newCommands();
  EXPECT_EQ(itemLine(62).toStdString(), kv::DeviceItemLine(62, held));
  EXPECT_EQ(rowOfItem(62), 8) << "replaced in place";

  // Hex input is sent as the whole number it gives: x1F goes out as 31.
  selectItem(63);
  child<QLineEdit>("txtItemValue")->setText("x1F");
  click("cmdSetItemValue");
  EXPECT_EQ(world.newCommands(), (std::vector<std::string>{"#5(63,31)", "#4(63)"}));
  EXPECT_EQ(itemLine(63).toStdString(), kv::DeviceItemLine(63, 31));
}

TEST_F(DebugWindow, SettingItemOneToHexSendsThirtyOneAndReportsTheRefusal) {
  click("cmdReadItems");
  world.newCommands();
  selectItem(1);
  child<QLineEdit>("txtItemValue")->setText("x1F");
  click("cmdSetItemValue");
  // The simulated instrument keeps item 1 read-only: the refusal is shown and
  // the line shows the value read back.
  const auto sent = world.newCommands();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], "#5(1,31)");
  EXPECT_EQ(sent[1], "#4(1)");
  // The refusal uses SetItemErrorMessage's spaced form, two spaces before 31.
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error in setting item # 1 to  31"});
  EXPECT_TRUE(itemLine(1).startsWith("0001     x0000000C"));
}

TEST_F(DebugWindow, SetItemValueRefusesWhatIsNotAnItemOrAValue) {
  // Nothing chosen yet.
  child<QPushButton>("cmdSetItemValue")->setEnabled(true);
  click("cmdSetItemValue");
  EXPECT_EQ(boxes.texts.back(), "Invalid item ID");

  click("cmdReadItems");
  world.newCommands();
  selectItem(64);
  // Blank text after trimming, and text that does not parse, are each refused with their own
  // message.
  child<QLineEdit>("txtItemValue")->setText("   ");
  click("cmdSetItemValue");
  EXPECT_EQ(boxes.texts.back(), "No value specified");
  child<QLineEdit>("txtItemValue")->setText("abc");
  click("cmdSetItemValue");
  EXPECT_NE(boxes.texts.back().find("\"abc\" is not a value for item # 64"), std::string::npos)
      << boxes.texts.back();
  EXPECT_TRUE(world.newCommands().empty()) << "nothing is written";
}

// The line is deleted with signals blocked so the window is not told; setting item 62 then finds
// no line and appends one at the end.
TEST_F(DebugWindow, AnItemMissingFromTheListIsAddedAtTheEnd) {
  click("cmdReadItems");
  selectItem(62);
  QListWidget *list = child<QListWidget>("lstItems");
  list->blockSignals(true);
  delete list->takeItem(rowOfItem(62));
  list->blockSignals(false);
  child<QLineEdit>("txtItemValue")->setText("2");
  click("cmdSetItemValue");
  EXPECT_EQ(rowOfItem(62), child<QListWidget>("lstItems")->count() - 1);
  EXPECT_EQ(itemLine(62).toStdString(), kv::DeviceItemLine(62, 2));
}

// Save to EEPROM ends with #6(1001) and reports "Done."; Set Defaults sends #6(1002) first, reads
// every item again (the last request is the refused 1003), and item 62 is back at 250 after being
// set to 3.
TEST_F(DebugWindow, SaveToEepromAndSetToDefaults) {
  click("cmdReadItems");
  click("cmdSaveEeprom");
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Done."});
  auto sent = world.newCommands();
  EXPECT_EQ(sent.back(), "#6(1001)");

  selectItem(62);
  child<QLineEdit>("txtItemValue")->setText("3");
  click("cmdSetItemValue");
  world.newCommands();
  click("cmdSetDefaults");
  sent = world.newCommands();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "#6(1002)");
  EXPECT_EQ(sent.back(), "#4(1003)") << "the items are read again";
  EXPECT_EQ(boxes.texts.back(), "Done.");
  EXPECT_EQ(itemLine(62).toStdString(), kv::DeviceItemLine(62, 250));
  EXPECT_TRUE(queuedErrors().empty());
}

// With the device closed, reading leaves the list empty without a box, while saving and restoring
// each show their own failure message.
TEST_F(DebugWindow, ItemButtonsWithoutADevice) {
  world.api.CloseDevice(world.id);
  click("cmdReadItems");
  EXPECT_EQ(child<QListWidget>("lstItems")->count(), 0);
  click("cmdSaveEeprom");
  click("cmdSetDefaults");
  EXPECT_EQ(boxes.texts, (std::vector<std::string>{"Error in attempting to save items to EEPROM.",
                                                   "Error in restoring default item values."}));
}

// ---- General -----------------------------------------------------------------

TEST_F(DebugWindow, DirectCommandShowsOneLinePerAnswer) {
  // The command box starts with "?1". Its text is trimmed before sending, and the answer's CR plus
  // the added LF show as one line break in the answer box.
  QLineEdit *command = child<QLineEdit>("txtCommand");
  QPlainTextEdit *answers = child<QPlainTextEdit>("txtResponse");
  EXPECT_EQ(command->text(), "?1");
  command->setText("  >21=25 ");
  focus(command);
  QTest::keyClick(command, Qt::Key_Return);
  EXPECT_EQ(answers->toPlainText(), "$*OK\n");
  EXPECT_EQ(command->text(), "  >21=25 ") << "Enter is not typed into the box";
  // Enter in the answer box sends the command box too, and types nothing there.
  focus(answers);
  QTest::keyClick(answers, Qt::Key_Enter);
  EXPECT_EQ(answers->toPlainText(), "$*OK\n$*OK\n");
  EXPECT_EQ(world.newCommands(), (std::vector<std::string>{">21=25", ">21=25"}));
  // The command reached the simulated generator: its frequency is now 25.
  double frequency = 0, dc = 0, peak = 0, rms = 0;
  ASSERT_EQ(kv::GetGeneratorSettings(world.api, world.id, frequency, dc, peak, rms), 0);
  EXPECT_EQ(frequency, 25);

  // A closed device shows the send failure.
  world.api.CloseDevice(world.id);
  focus(command);
  QTest::keyClick(command, Qt::Key_Return);
  EXPECT_EQ(answers->toPlainText(), "$*OK\n$*OK\n<Error in sending raw text>\n");
}

// General buttons 0 and 1 send #3 with 1 and 2. Post Error sends #6(2000, the three numbers, 1 for
// critical, "'" and the text), Post Fault #6(2718, its number, "'" and the text). Button 2 sends
// #6(3000,52201,1), after which the device is closed and the user told so.
TEST_F(DebugWindow, ResetRebootPostsAndFirmwareMode) {
  click("cmdGeneral_0");
  EXPECT_EQ(world.newCommands(), std::vector<std::string>{"#3(1)"});
  click("cmdGeneral_1");
  EXPECT_EQ(world.newCommands(), std::vector<std::string>{"#3(2)"});

  child<QLineEdit>("txtPostError_0")->setText("3");
  child<QLineEdit>("txtPostError_1")->setText("12");
  child<QLineEdit>("txtPostError_2")->setText("42");
  child<QCheckBox>("chkCritical")->setChecked(true);
  EXPECT_EQ(child<QLineEdit>("txtPostError_3")->text(), "something bad happened!");
  // The first number box takes at most nine characters.
  EXPECT_EQ(child<QLineEdit>("txtPostError_0")->maxLength(), 9);
  click("cmdPostError");
  EXPECT_EQ(world.newCommands(), std::vector<std::string>{"#6(2000,3,12,42,1,'something bad happened!)"});

  EXPECT_EQ(child<QLineEdit>("txtFault_1")->text(), "goodbye cruel world!");
  click("cmdPostFault");
  EXPECT_EQ(world.newCommands(), std::vector<std::string>{"#6(2718,1,'goodbye cruel world!)"});

  click("cmdGeneral_2");
  EXPECT_EQ(world.newCommands(), std::vector<std::string>{"#6(3000,52201,1)"});
  EXPECT_FALSE(world.api.IsDeviceOpen(world.id));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"Device disconnected and the port is closed."});
}

// ---- Communication -----------------------------------------------------------

TEST_F(DebugWindow, LogLinesAreColouredAndCarryTheirTextAsTip) {
  // The first tick takes what opening the device logged, and Clear empties the list, so what
  // follows comes only from GetWaveshape and the raised error. Sent frames are dark blue, received
  // frames green, errors dark red, and each line's tip is its own text.
  selectView(kv::frmDebug::ViewCommunication);
  window->timLog_Timer(); // what opening logged so far
  auto *list = child<kv::kvListBox>("lstLog");
  list->Clear();
  std::int32_t shape = 0;
  ASSERT_EQ(kv::GetWaveshape(world.api, world.id, shape), 0);
  world.api.errors().RaiseError(world.id, 34, "test");
  window->timLog_Timer();
  ASSERT_GE(list->ItemCount(), 3);
  const kv::kvListItem *tx = list->Item(1);
  EXPECT_NE(tx->Text().indexOf("FrameTX: (8) ?23"), -1) << tx->Text().toStdString();
  EXPECT_EQ(tx->Colour_Text(), kv::kvRGB(0, 0, 128));
  EXPECT_EQ(tx->ToolTipText(), tx->Text());
  int rx = 0;
  for (int i = 2; i <= list->ItemCount() && rx == 0; ++i) {
    rx = list->Item(i)->Text().contains("FrameRX: (8209) $") ? i : 0;
  }
  ASSERT_NE(rx, 0);
  EXPECT_EQ(list->Item(rx)->Colour_Text(), kv::kvRGB(0, 128, 0));
  const kv::kvListItem *error = list->Item(list->ItemCount());
  EXPECT_NE(error->Text().indexOf("   Error: (8) DeviceID="), -1) << error->Text().toStdString();
  EXPECT_EQ(error->Colour_Text(), kv::kvRGB(128, 0, 0));
  world.errorCodes();
}

// 2000 queries with a tick every 20: the list reaches but never passes 500 lines, and a newly
// arrived entry becomes the last line and lies wholly inside the visible area.
TEST_F(DebugWindow, TheLogNeverHoldsMoreThan500LinesAfter2000Transactions) {
  selectView(kv::frmDebug::ViewCommunication);
  auto *list = child<kv::kvListBox>("lstLog");
  std::int32_t shape = 0;
  int most = 0;
  for (int t = 1; t <= 2000; ++t) {
    ASSERT_EQ(kv::GetWaveshape(world.api, world.id, shape), 0) << t;
    if (t % 20 == 0) {
      window->timLog_Timer();
      most = std::max(most, list->ItemCount());
      // Checked at every tick, not only at the end, so the cap holds throughout.
      ASSERT_LE(list->ItemCount(), 500) << t;
    }
  }
  EXPECT_EQ(most, 500);
  EXPECT_EQ(list->ItemCount(), 500);
  // The newest entry is the last line and it is in view.
  world.log.AddCommLogEntry(kv::CommLogValue::text("the newest"), kv::CommLogKind::Comm);
  window->timLog_Timer();
  EXPECT_EQ(list->ItemCount(), 500);
  EXPECT_TRUE(list->Item(500)->Text().endsWith("the newest"));
  const kv::kvListItem *last = list->Item(500);
  EXPECT_GE(last->TopOfItem(), list->DisplayPosition());
  EXPECT_LE(last->TopOfItem() + last->Height(), list->DisplayPosition() + list->height());
}

TEST_F(DebugWindow, The501stLineRemovesTheOldest) {
  selectView(kv::frmDebug::ViewCommunication);
  window->timLog_Timer();
  auto *list = child<kv::kvListBox>("lstLog");
  // Clearing after the first tick leaves only the entries this test adds.
  list->Clear();
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 250; ++i) {
      world.log.AddCommLogEntry(kv::CommLogValue::int32(round * 250 + i), kv::CommLogKind::Comm);
    }
    window->timLog_Timer();
  }
  ASSERT_EQ(list->ItemCount(), 500);
  EXPECT_TRUE(list->Item(1)->Text().endsWith("(3) 0"));
  world.log.AddCommLogEntry(kv::CommLogValue::int32(500), kv::CommLogKind::Comm);
  window->timLog_Timer();
  ASSERT_EQ(list->ItemCount(), 500);
  EXPECT_TRUE(list->Item(1)->Text().endsWith("(3) 1"));
  EXPECT_TRUE(list->Item(500)->Text().endsWith("(3) 500"));

  // A quiet link leaves the view where the user scrolled it; a new line brings
  // the end into view again.
  list->setDisplayPosition(0);
  // With no new entries the tick leaves the user's scroll position alone.
  window->timLog_Timer();
  EXPECT_EQ(list->DisplayPosition(), 0);
  world.log.AddCommLogEntry(kv::CommLogValue::int32(501), kv::CommLogKind::Comm);
  window->timLog_Timer();
  const kv::kvListItem *last = list->Item(500);
  EXPECT_GT(list->DisplayPosition(), 0);
  EXPECT_LE(last->TopOfItem() + last->Height(), list->DisplayPosition() + list->height());
}

// Freeze stops the log timer and relabels the button Resume; switching views does not restart a
// frozen log. Resume clears the list and restarts the timer, and the next tick shows only entries
// still unread in the log: "before" was shown earlier, so just "while frozen" and "after" appear.
TEST_F(DebugWindow, FreezeAndResume) {
  selectView(kv::frmDebug::ViewCommunication);
  auto *list = child<kv::kvListBox>("lstLog");
  auto *timer = window->findChild<QTimer *>("timLog");
  window->timLog_Timer();
  world.log.AddCommLogEntry(kv::CommLogValue::text("before"), kv::CommLogKind::Comm);
  window->timLog_Timer();
  ASSERT_TRUE(list->Item(list->ItemCount())->Text().endsWith("before"));

  click("cmdFreeze");
  EXPECT_EQ(child<QPushButton>("cmdFreeze")->text(), "Resume");
  EXPECT_FALSE(timer->isActive());
  world.log.AddCommLogEntry(kv::CommLogValue::text("while frozen"), kv::CommLogKind::Comm);
  // Switching views and back keeps a frozen log frozen.
  selectView(kv::frmDebug::ViewGeneral);
  selectView(kv::frmDebug::ViewCommunication);
  EXPECT_FALSE(timer->isActive());

  click("cmdFreeze");
  EXPECT_EQ(child<QPushButton>("cmdFreeze")->text(), "Freeze");
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(list->ItemCount(), 0);
  world.log.AddCommLogEntry(kv::CommLogValue::text("after"), kv::CommLogKind::Comm);
  window->timLog_Timer();
  ASSERT_EQ(list->ItemCount(), 2) << "only what was still unread, and what came after";
  EXPECT_TRUE(list->Item(1)->Text().endsWith("while frozen"));
  EXPECT_TRUE(list->Item(2)->Text().endsWith("after"));
}

// Copy puts every line followed by CR LF on the clipboard; a received frame keeps its own CR, so
// it ends in CR CR LF, and the user is told OK.
TEST_F(DebugWindow, CopyPutsEveryLineOnTheClipboard) {
  selectView(kv::frmDebug::ViewCommunication);
  window->timLog_Timer();
  auto *list = child<kv::kvListBox>("lstLog");
  list->Clear();
  world.log.AddCommLogEntry(kv::CommLogValue::text("one"), kv::CommLogKind::Comm);
  world.log.AddCommLogEntry(kv::CommLogValue::bytes({'$', '*', 'O', 'K', '\r'}), kv::CommLogKind::FrameRX);
  window->timLog_Timer();
  click("cmdCopy");
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_EQ(copied, list->Item(1)->Text() + "\r\n" + list->Item(2)->Text() + "\r\n");
  EXPECT_TRUE(copied.contains("(8209) $*OK\r\r\n"));
  EXPECT_EQ(boxes.texts, std::vector<std::string>{"OK"});
}

// ---- BNC, supply, captures ---------------------------------------------------

TEST_F(DebugWindow, BncViewShowsAndSendsThePorts) {
  // Each BNC tick reads registers 48 and 49. The mode boxes take the read mode as their index, the
  // gain shows three decimals, and the input voltage three decimals with " V".
  selectView(kv::frmDebug::ViewBnc);
  ASSERT_EQ(kv::SetBncOutputMode(world.api, world.id, 3), 0);
  ASSERT_EQ(kv::SetBncOutputGain(world.api, world.id, 2.5), 0);
  world.sim->setBncInputVolts(1.25);
  world.newCommands();
  window->timBnc_Timer();
  EXPECT_EQ(world.newCommands(), (std::vector<std::string>{"?48", "?49"}));
  auto *outMode = child<QComboBox>("cmbBnc_0");
  auto *inMode = child<QComboBox>("cmbBnc_1");
  EXPECT_EQ(outMode->currentIndex(), 3);
  EXPECT_EQ(outMode->currentText(), "3:  Voltage measurement");
  EXPECT_EQ(inMode->currentIndex(), 0);
  EXPECT_EQ(child<QLineEdit>("txtBncGain_0")->text(), "2.500");
  EXPECT_EQ(child<QLabel>("labBncVoltage")->text(), "1.250 V");
  EXPECT_EQ(inMode->count(), 2);
  EXPECT_EQ(inMode->itemText(1), "1:  Ring Gen Combine");

  // A box with the focus keeps what the user types.
  QLineEdit *gain = child<QLineEdit>("txtBncGain_0");
  focus(gain);
  gain->setText("1.5");
  window->timBnc_Timer();
  EXPECT_EQ(gain->text(), "1.5");
  world.newCommands();
  // Enter sends the gain as #48(2, value with six decimals).
  QTest::keyClick(gain, Qt::Key_Return);
  EXPECT_EQ(world.newCommands(), std::vector<std::string>{"#48(2,1.500000)"});

  // Choosing a mode sends its index; a refresh does not echo it back.
  emit outMode->activated(4);
  EXPECT_EQ(world.newCommands(), std::vector<std::string>{"#48(1,4)"});
  emit inMode->activated(1);
  EXPECT_EQ(world.newCommands(), std::vector<std::string>{"#49(1,1)"});
  // The refresh sets the boxes again but sends only the two reads.
  window->timBnc_Timer();
  EXPECT_EQ(world.newCommands(), (std::vector<std::string>{"?48", "?49"}));
}

// A reading that fails keeps the label's last text instead of blanking it.
TEST_F(DebugWindow, ReadingsKeepTheirTextWithoutADevice) {
  selectView(kv::frmDebug::ViewBnc);
  world.sim->setBncInputVolts(-2);
  window->timBnc_Timer();
  EXPECT_EQ(child<QLabel>("labBncVoltage")->text(), "-2.000 V");
  world.api.CloseDevice(world.id);
  window->timBnc_Timer();
  window->timCaptures_Timer();
  EXPECT_EQ(child<QLabel>("labBncVoltage")->text(), "-2.000 V");
}

// Button i sends register 20 the value 100 + i.
TEST_F(DebugWindow, SupplyButtonsSendRegister20) {
  selectView(kv::frmDebug::ViewSupply);
  EXPECT_EQ(child<QPushButton>("cmdSupply_0")->text(), "Turn on (enters high mode after 1 sec)");
  EXPECT_EQ(child<QPushButton>("cmdSupply_3")->text(), "Force into HIGH mode ***");
  EXPECT_TRUE(child<QLabel>("labSupplyNote")->text().startsWith("*** Forcing the supply into low or high mode"));
  for (int i = 0; i < 4; ++i) {
    click(QStringLiteral("cmdSupply_%1").arg(i));
  }
  EXPECT_EQ(world.newCommands(), (std::vector<std::string>{"#20(100)", "#20(101)", "#20(102)", "#20(103)"}));
}

// Each captures tick reads 50, 51 and 52, fills the seven setting boxes and the status labels;
// state 0 shows as "0 - Idle".
TEST_F(DebugWindow, CapturesViewShowsSettingsAndStatus) {
  selectView(kv::frmDebug::ViewCaptures);
  window->timCaptures_Timer();
  EXPECT_EQ(world.newCommands(), (std::vector<std::string>{"?50", "?51", "?52"}));
  EXPECT_EQ(child<QLineEdit>("txtCapture_0")->text(), "4");
  EXPECT_EQ(child<QLineEdit>("txtCapture_1")->text(), "1");
  EXPECT_EQ(child<QLineEdit>("txtCapture_2")->text(), "0");
  EXPECT_EQ(child<QLineEdit>("txtCapture_3")->text(), "0");
  EXPECT_EQ(child<QLineEdit>("txtCapture_4")->text(), "1");
  EXPECT_EQ(child<QLineEdit>("txtCapture_5")->text(), "0");
  EXPECT_EQ(child<QLineEdit>("txtCapture_6")->text(), "1");
  EXPECT_EQ(child<QLabel>("labCapture_0")->text(), "1.000");
  EXPECT_EQ(child<QLabel>("labCapture_2")->text(), "0 - Idle");
}

// Focusing a capture box tints it light blue and the refresh leaves its text alone; Enter sends
// #50(1,8), takes the tint off, and the next read shows the instrument now holds 8.
TEST_F(DebugWindow, ACaptureBoxBeingEditedIsTintedAndKept) {
  selectView(kv::frmDebug::ViewCaptures);
  QLineEdit *rate = child<QLineEdit>("txtCapture_0");
  focus(rate);
  EXPECT_EQ(rate->palette().color(QPalette::Base), QColor(192, 192, 255));
  QCoreApplication::processEvents();
  rate->setText("8");
  window->timCaptures_Timer();
  EXPECT_EQ(rate->text(), "8");
  world.newCommands();
  QTest::keyClick(rate, Qt::Key_Return);
  EXPECT_EQ(world.newCommands(), std::vector<std::string>{"#50(1,8)"});
  EXPECT_EQ(rate->palette().color(QPalette::Base), QColor(Qt::white));
  window->timCaptures_Timer();
  EXPECT_EQ(rate->text(), "8") << "sent, and read back from the instrument";

  // The trigger time is a number, the others whole numbers.
  struct Case {
    const char *box;
    const char *text;
    const char *command;
  };
  // Box 1 goes to #50 with first argument 2, box 2 to #50 with 4, box 4 to #51 with 2 and box 5 to
  // #51 with 3, the trigger time written with six decimals.
  for (const Case &c : {Case{"txtCapture_1", "2", "#50(2,2)"}, Case{"txtCapture_2", "1", "#50(4,1)"},
                        Case{"txtCapture_4", "16", "#51(2,16)"}, Case{"txtCapture_5", "-0.25", "#51(3,-0.250000)"}}) {
    QLineEdit *box = child<QLineEdit>(c.box);
    focus(box);
    box->setText(c.text);
    world.newCommands();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(world.newCommands(), std::vector<std::string>{c.command}) << c.box;
  }
  // Enter in the run-mode and capture-number boxes sends nothing.
  for (const char *name : {"txtCapture_3", "txtCapture_6"}) {
    QLineEdit *box = child<QLineEdit>(name);
    focus(box);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(world.newCommands().empty()) << name;
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(192, 192, 255)) << name;
  }
  // Leaving a box ends its editing.
  focus(rate);
  EXPECT_EQ(child<QLineEdit>("txtCapture_6")->palette().color(QPalette::Base), QColor(Qt::white));
}

// A 0.01 s capture at 4 kS/s holds 0.01 * 4000 = 40 samples. Set Mode sends run mode 1 from box 3,
// the ticks poll until the state reads "4 - Complete", and Download fetches capture 1: seven
// header lines and forty sample lines.
TEST_F(DebugWindow, DownloadShowsTheSamples) {
  selectView(kv::frmDebug::ViewCaptures);
  ASSERT_EQ(kv::SetCaptureLength(world.api, world.id, 0.01), 0); // 40 samples at 4 kS/s
  child<QLineEdit>("txtCapture_3")->setText("1");
  click("cmdCapSetMode");
  EXPECT_EQ(world.newCommands().back(), "#51(1,1)");
  ASSERT_TRUE(SimWorld::waitFor([&] {
    window->timCaptures_Timer();
    return child<QLabel>("labCapture_2")->text() == "4 - Complete";
  }));
  EXPECT_EQ(child<QLabel>("labCapture_1")->text(), "1");
  world.newCommands();
  click("cmdCapDownload");
  EXPECT_EQ(world.newCommands(), std::vector<std::string>{"#52(1)"});
  const QStringList lines = child<QPlainTextEdit>("txtCapData")->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 7 + 40);
  EXPECT_EQ(lines[0], "Capture#     :  1");
  EXPECT_EQ(lines[1], "Sample Rate  :  4 ksamp/sec");
  EXPECT_EQ(lines[2], "Sample Count :  40");
  EXPECT_EQ(lines[3], "Low I Range  :  False");
  EXPECT_EQ(lines[4], "Trig. Source :  1");
  EXPECT_EQ(lines[5], "Trig. Pos    :  0.000 s");
  EXPECT_EQ(lines[6], QString(40, '-'));
  EXPECT_TRUE(lines[7].startsWith("0000:  -4")) << lines[7].toStdString();
  EXPECT_TRUE(lines[46].startsWith("0039:  ")) << lines[46].toStdString();
  EXPECT_TRUE(lines[46].endsWith(" mA"));

  // A capture the instrument does not hold.
  child<QLineEdit>("txtCapture_6")->setText("2");
  click("cmdCapDownload");
  EXPECT_EQ(child<QPlainTextEdit>("txtCapData")->toPlainText(), "No valid data returned.");
  world.errorCodes();
}

} // namespace

namespace {

// Every control of every view fits inside its frame at the window's opening
// size, and every button is wide enough for its caption. With KV_SCREENSHOT_DIR
// set, each view is also saved as a picture to look at.
TEST_F(DebugWindow, EveryViewFitsItsFrame) {
  // Every polled view is ticked so each view has content when measured; only named direct children
  // are checked, against the frame's own rectangle.
  const QString shots = qEnvironmentVariable("KV_SCREENSHOT_DIR");
  // Views with something in them.
  focus(child<QLineEdit>("txtCommand"));
  QTest::keyClick(child<QLineEdit>("txtCommand"), Qt::Key_Return);
  click("cmdReadItems");
  selectItem(62);
  for (int view : {kv::frmDebug::ViewCommunication, kv::frmDebug::ViewBnc, kv::frmDebug::ViewCaptures}) {
    selectView(view);
    window->timBnc_Timer();
    window->timCaptures_Timer();
    window->timLog_Timer();
  }
  click("cmdCapDownload");
  for (int view = 0; view < kv::frmDebug::ViewCount; ++view) {
    selectView(view);
    QCoreApplication::processEvents();
    auto *frame = child<QGroupBox>(QStringLiteral("fraView_%1").arg(view));
    for (QWidget *control : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
      if (control->objectName().isEmpty()) {
        continue; // parts of composite widgets
      }
      EXPECT_TRUE(QRect(QPoint(0, 0), frame->size()).contains(control->geometry()))
          << control->objectName().toStdString() << " in view " << view;
    }
    for (QPushButton *button : frame->findChildren<QPushButton *>()) {
      EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
    }
    if (!shots.isEmpty()) {
      // Each view's picture is saved as frmDebug_view followed by the view number and ".png" in
      // that folder.
      window->grab().save(QStringLiteral("%1/frmDebug_view%2.png").arg(shots).arg(view));
    }
  }
}

} // namespace
