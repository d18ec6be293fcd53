// The cadence editor window on its own: loading and comparing scripts, Apply
// and its error report with the error line, the help list, the titles, the
// layout, and what the script box offers (colouring, margin mark, undo).
#include "support/MainWindowFixture.h"

#include "app/cadence/clsCadence.h"
#include "app/cadence/ui/frmCadenceEditor.h"
#include "app/cadence/ui/frmCadenceEditor_Script.h"
#include "controls/controls1/kvCommandButton.h"
#include "controls/controls2/kvListBox.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

namespace {

using kvtest::RecordingMessageBox;

// Builds a cadence in the given slot with that name and script. When compile is true, the test
// expects compilation to succeed and prints ErrorMsg() if it does not, so a fixture script that
// stops compiling shows its reason. With compile false the cadence is left uncompiled, as the
// empty-script error tests need.
std::shared_ptr<kv::clsCadence> cadence(int slot, const std::string &name, const std::string &script, bool compile) {
  auto c = std::make_shared<kv::clsCadence>();
  c->Initialize(slot, name, script);
  if (compile) {
    EXPECT_TRUE(c->Compile()) << c->ErrorMsg();
  }
  return c;
}

// boxes is declared before window, so it is constructed first and destroyed last. The message box
// handed to the window's constructor therefore exists before the window and outlives it.
struct Editor {
  Editor() : window(boxes) {}
  RecordingMessageBox boxes;
  kv::frmCadenceEditor window;
};

// Before any load the title is the generic one. After LoadCadence it carries the cadence name, and
// the box shows the script with LF line ends under a "Name" line. That line is added even though
// the script passed in has none. EditorScript must turn this text back into exactly the cadence's
// Source().
TEST(CadenceEditor, TitlesFollowTheLoadedCadenceAndItsTextRoundTrips) {
  Editor e;
  EXPECT_EQ(e.window.windowTitle(), " Ringing Cadence Editor");
  // The window is a tool window without minimise or maximise buttons.
  EXPECT_TRUE(e.window.windowFlags() & Qt::Tool);
  EXPECT_FALSE(e.window.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(e.window.windowFlags() & Qt::WindowMaximizeButtonHint);
  auto c = cadence(3, "Double Ringing", "Loop\r\n  On 700 Off 600 On 700 Off 4000\r\nLoopEnd", true);
  e.window.LoadCadence(c);
  EXPECT_EQ(e.window.windowTitle(), " Cadence Editor:  Double Ringing");
  EXPECT_EQ(e.window.rtbEditor->toPlainText(),
            "Name Double Ringing\nLoop\n  On 700 Off 600 On 700 Off 4000\nLoopEnd");
  EXPECT_EQ(e.window.EditorScript(), c->Source());
  // The caret waits at the end of the text.
  EXPECT_EQ(e.window.rtbEditor->textCursor().position(), e.window.rtbEditor->toPlainText().size());
  EXPECT_FALSE(e.window.rtbEditor->textCursor().hasSelection());
}

// The click goes through cmdCheck, so this also checks that the button is wired to Apply. On an
// already compiled cadence with no edits, nothing is emitted, no box is shown and the cadence
// stays clean.
TEST(CadenceEditor, ApplyOnAnUnchangedCleanCadenceDoesNothing) {
  Editor e;
  auto c = cadence(1, "Single Burst", "ON 2000 OFF", true);
  e.window.LoadCadence(c);
  QSignalSpy accepted(&e.window, &kv::frmCadenceEditor::EditorAccept);
  QTest::mouseClick(e.window.cmdCheck, Qt::LeftButton);
  EXPECT_EQ(accepted.size(), 0);
  EXPECT_TRUE(e.boxes.shown.empty());
  EXPECT_FALSE(c->IsDirty());
}

// The edited text is compiled into the same cadence object: the signal's argument is c itself. It
// is stored with CRLF line ends, and its new Name line renames the window title.
TEST(CadenceEditor, ApplyCompilesChangesAndAnnouncesThem) {
  Editor e;
  auto c = cadence(1, "Single Burst", "ON 2000 OFF", true);
  e.window.LoadCadence(c);
  QSignalSpy accepted(&e.window, &kv::frmCadenceEditor::EditorAccept);
  e.window.rtbEditor->setPlainText("Name Short Burst\nON 500 OFF");
  e.window.ApplyChanges();
  ASSERT_EQ(accepted.size(), 1);
  EXPECT_EQ(accepted[0][0].value<std::shared_ptr<kv::clsCadence>>(), c);
  EXPECT_EQ(c->Source(), "Name Short Burst\r\nON 500 OFF");
  // The compiled form is compared whole, so any change to the compiler's output format shows up
  // here.
  EXPECT_EQ(c->SequencerText(), ">26=1:#6(9,500):>26=0:");
  EXPECT_FALSE(c->IsDirty());
  EXPECT_EQ(e.window.windowTitle(), " Cadence Editor:  Short Burst");
  EXPECT_TRUE(e.boxes.shown.empty());
}

// LoadCadence gives even an empty script a Name line, so Apply compiles a script holding only a
// name. The result is one error box, no EditorAccept and no selection. The error line is -1,
// meaning no mark, and the cadence is left dirty.
TEST(CadenceEditor, ANameOnlyScriptReportsNoCommandsAndSelectsNothing) {
  Editor e;
  auto c = cadence(4, "NewCadence", "", false);
  e.window.LoadCadence(c);
  QSignalSpy accepted(&e.window, &kv::frmCadenceEditor::EditorAccept);
  e.window.ApplyChanges();
  EXPECT_EQ(accepted.size(), 0);
  ASSERT_EQ(e.boxes.shown.size(), 1u);
  EXPECT_EQ(e.boxes.shown[0].title, "Error in Cadence Script");
  EXPECT_EQ(e.boxes.shown[0].text, "No commands present in the script.");
  // An error at position 0 comes with no selection and no margin mark, unlike the positioned
  // errors in the next test.
  EXPECT_EQ(c->ErrorPos(), 0);
  EXPECT_FALSE(e.window.rtbEditor->textCursor().hasSelection());
  EXPECT_EQ(e.window.rtbEditor->errorLine(), -1);
  EXPECT_TRUE(c->IsDirty());
}

// Each case types a script, applies it, and checks that the selection covers exactly the faulty
// line and that the margin mark's line and message match. The repeated-text cases require the line
// to come from the error's position, because the same text also stands on an earlier line.
TEST(CadenceEditor, TheErrorLineIsTheOneHoldingTheErrorEvenWhenItsTextIsRepeated) {
  struct Case {
    const char *text; // as typed in the editor
    int line;         // 0-based line that must be selected
    const char *message;
  };
  const Case cases[] = {
      // The second NAME line reads exactly like the first, correct one.
      {"Name Twice\nON 500 OFF 500\nName Twice", 2, "Only one 'NAME' command can be used."},
      // The same unknown word twice: the first one is the error.
      {"Name Words\nON\nXyz\nXyz", 2, "The command 'Xyz' is unknown and invalid."},
      // An operator missing at the end of a line.
      {"Name Op\nON 100\nF 5\nON 100", 2, "No operator specified."},
      // The operator search runs on to the end of the text: the error stands on
      // the last line, which reads like the second.
      {"Name Cont\nON 100\nF\nON 100", 3, "No operator specified."},
      {"Name Loops\n0\nLoop 0\n0", 2, "A loop count of zero is invalid."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Editor e;
    // Each case gets its own window and an uncompiled cadence, so no mark or message box carries
    // over from the case before.
    auto cad = cadence(5, "X", "", false);
    e.window.LoadCadence(cad);
    e.window.rtbEditor->setPlainText(c.text);
    e.window.ApplyChanges();
    ASSERT_EQ(e.boxes.shown.size(), 1u);
    EXPECT_EQ(e.boxes.shown[0].text, c.message);
    const QTextCursor selected = e.window.rtbEditor->textCursor();
    const QTextBlock block = e.window.rtbEditor->document()->findBlockByNumber(c.line);
    EXPECT_EQ(selected.selectionStart(), block.position());
    EXPECT_EQ(selected.selectionEnd(), block.position() + block.length() - 1);
    EXPECT_EQ(e.window.rtbEditor->errorLine(), c.line);
    EXPECT_EQ(e.window.rtbEditor->errorMessage(), c.message);
  }
}

TEST(CadenceEditor, TheErrorMarkFollowsItsLineAndGoesOnASuccessfulApply) {
  Editor e;
  auto c = cadence(5, "Mark", "", false);
  e.window.LoadCadence(c);
  e.window.rtbEditor->setPlainText("Name Mark\nON 100\nF 5");
  e.window.ApplyChanges();
  ASSERT_EQ(e.window.rtbEditor->errorLine(), 2);
  // A line typed above moves the mark down with its line.
  QTextCursor top(e.window.rtbEditor->document());
  top.insertText("; a note\n");
  EXPECT_EQ(e.window.rtbEditor->errorLine(), 3);
  e.window.rtbEditor->setPlainText("Name Mark\nON 100\nF = 5");
  e.window.ApplyChanges();
  EXPECT_EQ(e.window.rtbEditor->errorLine(), -1);
  // The count is still 1 from the first Apply, so the corrected script showed no box, and its
  // success cleared the mark.
  EXPECT_EQ(e.boxes.shown.size(), 1u);
}

// CheckForChanges returns false and touches nothing for any cadence other than the loaded one. For
// the loaded one, it copies unapplied edits into Source() with CRLF line ends, marks it dirty and
// returns true. A second call returns false because the source now matches the editor.
TEST(CadenceEditor, CheckForChangesCopiesUnappliedEditsOfItsOwnCadenceOnly) {
  Editor e;
  auto edited = cadence(1, "Single Burst", "ON 2000 OFF", true);
  auto other = cadence(2, "Single Ringing", "Loop\r\n  On 2000 Off 4000\r\nLoopEnd", true);
  e.window.LoadCadence(edited);
  EXPECT_FALSE(e.window.CheckForChanges(*edited));
  EXPECT_FALSE(edited->IsDirty());
  e.window.rtbEditor->appendPlainText("ON 100");
  EXPECT_FALSE(e.window.CheckForChanges(*other));
  EXPECT_TRUE(e.window.CheckForChanges(*edited));
  EXPECT_EQ(edited->Source(), "Name Single Burst\r\nON 2000 OFF\r\nON 100");
  EXPECT_TRUE(edited->IsDirty());
  EXPECT_FALSE(e.window.CheckForChanges(*edited));
}

// The list is checked row by row, in order, against the table below. Titles are "Bar" separator
// rows with an empty tag. Entries carry their description as both tag and tooltip.
TEST(CadenceEditor, TheHelpListHoldsTheFourGroupsWithTheirTextsAndColours) {
  Editor e;
  kv::kvListBox *help = e.window.lstHelp;
  struct Row {
    const char *text;
    const char *tag; // null for a group title
  };
  const Row rows[] = {
      {"Basic Commands", nullptr},
      {"On", "Turns on the ringing generator."},
      {"Off", "Turns off the ringing generator."},
      {"(n) - delay in ms", "Positive integer value (max 1000000) to delay."},
      {"Stop", "Stops further execution of the cadence script."},
      {"Name (text)", "Sets the name of the ringing cadence."},
      {"Looping", nullptr},
      {"Loop", "Start of an infinite loop block."},
      {"Loop (n)", "Start of a loop block.  (n) sets the number of times to loop."},
      {"LoopEnd", "End of a loop block.  One must be present for every 'Loop' command."},
      {"Ring Generator", nullptr},
      {"F (frequency)", "Set frequency:  F = (new value in Hz)"},
      {"P (peak level)", "Set peak level:  P = (new value in Vpeak)"},
      {"R (RMS level)", "Set RMS level:  R = (new value in Vrms)"},
      {"D (DC offset)", "Set DC offset voltage:  D = (new value in Volts)"},
      {"W (wave shape)", "Set wave shape:  W = (0:sine, 1:square, 2:trap.75%, 3:trap.50% 4:trap.25%, 5:triangle)"},
      {"T (turn off mode)", "Set turn off mode:  T = (0:immediate, 1:at end phase, 2:at 0 or 180)"},
      {"S (starting phase)", "Set start phase:  S = (new value in deg.)"},
      {"E (end phase)", "Set end phase:  E = (new value in deg.)"},
      {"=, +=, -= (operators)", "Assign, increment, or decrement ring generator setting."},
      {"Format && Syntax", nullptr},
      {"; (comment)", "Denotes the remainder of the text line as a comment."},
      {": (command separator)", "Separates multiple commands on the same line (space can be used as well)."},
  };
  ASSERT_EQ(help->ItemCount(), static_cast<int>(std::size(rows)));
  for (int i = 0; i < help->ItemCount(); ++i) {
    // Item indices are 1-based while the table is 0-based.
    const kv::kvListItem *item = help->Item(i + 1);
    const Row &row = rows[i];
    SCOPED_TRACE(row.text);
    EXPECT_EQ(item->Text(), row.text);
    if (row.tag == nullptr) {
      EXPECT_EQ(item->Separator(), "Bar");
      EXPECT_EQ(item->Tag(), "");
    } else {
      EXPECT_EQ(item->Separator(), "");
      EXPECT_EQ(item->Tag(), row.tag);
      EXPECT_EQ(item->ToolTipText(), row.tag);
    }
  }
  // A single background value is shared by the background, both picture-column colours and the
  // second separator colour. Only the first separator colour differs.
  const kv::kvColour background = kv::kvRGB(227, 239, 255);
  EXPECT_EQ(help->Colour_Background(), background);
  EXPECT_TRUE(help->PictureColumn());
  EXPECT_EQ(help->PictureColumnMinWidth(), 5);
  EXPECT_EQ(help->Colour_PictureColumn1(), background);
  EXPECT_EQ(help->Colour_PictureColumn2(), background);
  EXPECT_EQ(help->Colour_Separator1(), kv::kvRGB(134, 172, 228));
  EXPECT_EQ(help->Colour_Separator2(), background);
  EXPECT_TRUE(help->AutoUpdate());
}

// The window is shown so the list has a real size to click in. A click puts "Text:  Tag" in the
// status bar. A group title has an empty tag, so its message ends in the two spaces.
TEST(CadenceEditor, ClickingTheHelpListShowsTheEntryInTheStatusBar) {
  Editor e;
  e.window.show();
  kv::kvListBox *help = e.window.lstHelp;
  // EnsureVisible scrolls the item into view first. The click point is then the item's top minus
  // the scroll offset DisplayPosition, plus half its height plus one pixel, in widget coordinates.
  const auto clickOn = [help](int index) {
    const kv::kvListItem *item = help->Item(index);
    help->EnsureVisible(index);
    QTest::mouseClick(help, Qt::LeftButton, {},
                      QPoint(help->width() / 2, item->TopOfItem() - help->DisplayPosition() + item->Height() / 2 + 1));
  };
  clickOn(2); // "On"
  EXPECT_EQ(e.window.statusBar->currentMessage(), "On:  Turns on the ringing generator.");
  clickOn(7); // the "Looping" title
  EXPECT_EQ(e.window.statusBar->currentMessage(), "Looping:  ");
}

TEST(CadenceEditor, ButtonsCarryTheirHintsAndCloseRaisesEditorClose) {
  auto boxes = std::make_unique<RecordingMessageBox>();
  // The window is made on the heap and watched through a QPointer, which becomes null when the
  // object is deleted. boxes, held by unique_ptr, stays alive until the end of the test, after the
  // window is gone.
  QPointer<kv::frmCadenceEditor> window = new kv::frmCadenceEditor(*boxes);
  EXPECT_EQ(window->cmdCheck->Text(), "Apply");
  EXPECT_EQ(window->cmdCheck->toolTip(), "Apply the changes to the ringing sequence.");
  EXPECT_EQ(window->cmdClose->Text(), "Close");
  EXPECT_EQ(window->cmdClose->toolTip(), "Close this window.");
  window->LoadCadence(cadence(1, "A", "ON", true));
  window->show();
  QSignalSpy closed(window.data(), &kv::frmCadenceEditor::EditorClose);
  // Close emits EditorClose once and drops the cadence. Deletion only happens when the posted
  // DeferredDelete events are delivered.
  QTest::mouseClick(window->cmdClose, Qt::LeftButton);
  EXPECT_EQ(closed.size(), 1);
  EXPECT_EQ(window->Cadence(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull()); // the window frees itself once closed
}

// At each size the controls keep 4-pixel gaps. The status bar spans the bottom, Close sits in the
// right corner above it, and Apply sits left of Close. The help list spans both buttons above
// them, and the script box fills the space to their left. QRect right() and bottom() are
// inclusive, hence the +1.
TEST(CadenceEditor, TheLayoutKeepsItsMarginsAtEverySize) {
  Editor e;
  e.window.show();
  for (const QSize size : {QSize(534, 301), QSize(800, 500), QSize(420, 240)}) {
    SCOPED_TRACE(size.width());
    e.window.resize(size);
    const QRect close = e.window.cmdClose->geometry();
    const QRect apply = e.window.cmdCheck->geometry();
    const QRect help = e.window.lstHelp->geometry();
    const QRect editor = e.window.rtbEditor->geometry();
    const QRect status = e.window.statusBar->geometry();
    EXPECT_EQ(status.bottom(), size.height() - 1);
    EXPECT_EQ(status.width(), size.width());
    EXPECT_EQ(close.right() + 1, size.width() - 4);
    EXPECT_EQ(close.bottom() + 1, status.top() - 4);
    EXPECT_EQ(apply.right() + 1, close.left() - 4);
    EXPECT_EQ(apply.top(), close.top());
    EXPECT_EQ(help.left(), apply.left());
    EXPECT_EQ(help.right(), close.right());
    EXPECT_EQ(help.bottom() + 1, apply.top() - 4);
    EXPECT_EQ(editor.right() + 1, apply.left() - 4);
    EXPECT_EQ(editor.bottom() + 1, status.top() - 4);
    EXPECT_GT(editor.width(), 100);
    // The help list fits its widest entry.
    EXPECT_GE(help.width(), e.window.lstHelp->WidestItem());
  }
  // Below the smallest working size the controls keep the smallest layout.
  e.window.resize(120, 40);
  // At 120 by 40 the controls are placed as for a window 200 pixels wide, so Close still ends 4
  // pixels before that width.
  EXPECT_EQ(e.window.cmdClose->geometry().right() + 1, 200 - 4);
}

TEST(CadenceEditor, TheScriptBoxIsMonospacedColouredAndUndoable) {
  Editor e;
  kv::CadenceScriptEdit *box = e.window.rtbEditor;
  // What the user sees: every character takes one column. Fontconfig's own
  // fixed-pitch flag is not asked, as it calls some such fonts proportional.
  const QFontMetricsF metrics(box->font(), box->viewport());
  // Monospace is judged by glyph advances: the narrow 'i' and the wide 'W' must match the width of
  // '0'. The family name is printed on failure.
  const qreal column = metrics.horizontalAdvance(QLatin1Char('0'));
  EXPECT_GT(column, 0);
  EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')), column) << QFontInfo(box->font()).family().toStdString();
  EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('W')), column) << QFontInfo(box->font()).family().toStdString();
  e.window.LoadCadence(cadence(1, "Colours", "ON 500 ; wait\r\nF = 20", true));
  // Lets any pending highlighting run before the block layouts' format ranges are read.
  QApplication::processEvents();
  // Returns the foreground colour of the first format range that covers the column on that line,
  // or an invalid QColor when no range does.
  const auto colourAt = [box](int line, int column) {
    const QTextBlock block = box->document()->findBlockByNumber(line);
    for (const QTextLayout::FormatRange &r : block.layout()->formats()) {
      if (column >= r.start && column < r.start + r.length) {
        return r.format.foreground().color();
      }
    }
    return QColor();
  };
  using H = kv::CadenceScriptHighlighter;
  EXPECT_EQ(colourAt(0, 0), H::CommandColour());  // Name
  EXPECT_EQ(colourAt(0, 5), H::NameColour());     // Colours
  EXPECT_EQ(colourAt(1, 0), H::CommandColour());  // ON
  EXPECT_EQ(colourAt(1, 3), H::NumberColour());   // 500
  EXPECT_EQ(colourAt(1, 8), H::CommentColour());  // ; wait
  EXPECT_EQ(colourAt(2, 2), H::OperatorColour()); // =
  EXPECT_EQ(colourAt(2, 4), H::NumberColour());   // 20
  // The text stays plain: what is typed is the script.
  EXPECT_EQ(e.window.EditorScript(), "Name Colours\r\nON 500 ; wait\r\nF = 20");

  const QString before = box->toPlainText();
  box->moveCursor(QTextCursor::End);
  // Real key events go through the box's undo stack. Undo removes the typed text and redo restores
  // it.
  QTest::keyClicks(box, " OFF");
  EXPECT_EQ(box->toPlainText(), before + " OFF");
  box->undo();
  EXPECT_EQ(box->toPlainText(), before);
  box->redo();
  EXPECT_EQ(box->toPlainText(), before + " OFF");
  // The line-number margin must take up some width.
  EXPECT_GT(box->lineNumberAreaWidth(), 0);
}

} // namespace
