// The cadence list of the main window with its editor: "New...", "Edit...",
// delete with its question, the editor's accept and close, the editor's
// placement, and what reaches the simulated instrument.
#include "support/MainWindowFixture.h"

#include "app/cadence/CadenceLibrary.h"
#include "app/cadence/ui/frmCadenceEditor.h"
#include "app/cadence/ui/frmCadenceEditor_Script.h"
#include "app/cadence/modApiSeqCompiler.h"
#include "controls/controls2/kvListBox.h"

#include <QTest>

#include <string>
#include <vector>

namespace {

using kvtest::MainWindowFixture;

// Collects the item texts of a combo box's list, whose items are numbered from 1.
QStringList entries(kv::kvComboBox *box) {
  QStringList out;
  for (int i = 1; i <= box->ListBoxCtrl()->ItemCount(); ++i) {
    out << box->ListBoxCtrl()->Item(i)->Text();
  }
  return out;
}

// Gives the 1-based position of text in the list, or 0 when it is absent, because indexOf returns
// -1 then. With "Continuous" first, "Double Ringing" is 2.
int entryOf(kv::kvComboBox *box, const QString &text) { return static_cast<int>(entries(box).indexOf(text)) + 1; }

// Reads the simulated instrument's sequencer text through its inspect callback.
std::string sequencerText(kvsim::Simulator &sim) {
  std::string text;
  sim.inspect([&](const kvsim::Instrument &i) { text = i.sequencer().text(); });
  return text;
}

// Treats any command starting with ">9=" or ">9+=" as a cadence transfer. The tests use this to
// tell whether an apply reached the instrument.
bool anyTransfer(const std::vector<std::string> &commands) {
  for (const std::string &c : commands) {
    if (c.rfind(">9=", 0) == 0 || c.rfind(">9+=", 0) == 0) {
      return true;
    }
  }
  return false;
}

// butRG[2] is "New...", butRG[3] is "Edit..." and cmbSettings[4] is the cadence list, which starts
// with four entries.
TEST(CadenceList, NewOpensTheEditorAndTheCadenceJoinsTheListOnlyWhenApplied) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  w.show();
  ASSERT_NE(w.DeviceID(), 0);
  kv::kvComboBox *list = w.cmbSettings[4];

  QTest::mouseClick(w.butRG[2], Qt::LeftButton);
  kv::frmCadenceEditor *editor = w.cadenceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->windowTitle(), " Cadence Editor:  NewCadence");
  EXPECT_EQ(editor->rtbEditor->toPlainText(), "Name NewCadence\n");
  // Only one editor: "New..." again loads another new cadence into it.
  QTest::mouseClick(w.butRG[2], Qt::LeftButton);
  EXPECT_EQ(w.cadenceEditor(), editor);
  // A new cadence stays out of the list until it is applied, so the count is still four.
  EXPECT_EQ(entries(list).size(), 4);

  editor->rtbEditor->setPlainText("Name Alpha\nON 500 OFF 500");
  f.newCommands(1);
  QTest::mouseClick(editor->cmdCheck, Qt::LeftButton);
  // "Alpha" sorts first, below the fixed "Continuous", and is selected and transferred.
  EXPECT_EQ(entries(list), (QStringList{"Continuous", "Alpha", "Double Ringing", "Single Burst", "Single Ringing"}));
  // Alpha's entry carries the tag "4", and the library's selected entry matches the list's index
  // 2.
  EXPECT_EQ(list->ListIndex(), 2);
  EXPECT_EQ(list->ListBoxCtrl()->Item(2)->Tag(), "4");
  EXPECT_EQ(w.cadenceLibrary().SelectedEntry(), 2);
  EXPECT_TRUE(anyTransfer(f.newCommands(1)));
  // Both timed steps in the sequencer text carry the script's 500.
  EXPECT_EQ(sequencerText(*f.sims[1]), ">26=1:#6(9,500):>26=0:#6(9,500):");
  EXPECT_TRUE(w.butRG[3]->isEnabled());
  EXPECT_TRUE(f.boxes.shown.empty());
  // Applying again keeps one entry for the cadence.
  editor->rtbEditor->setPlainText("Name Alpha\nON 400 OFF 400");
  QTest::mouseClick(editor->cmdCheck, Qt::LeftButton);
  EXPECT_EQ(entries(list).count("Alpha"), 1);
  f.settle();
  EXPECT_EQ(sequencerText(*f.sims[1]), ">26=1:#6(9,400):>26=0:#6(9,400):");
}

// No instrument is added here. The answer No to the close question discards the typed line.
TEST(CadenceList, ClosingTheEditorOfANewCadenceLeavesTheLibraryAlone) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.show();
  QTest::mouseClick(w.butRG[2], Qt::LeftButton);
  kv::frmCadenceEditor *editor = w.cadenceEditor();
  ASSERT_NE(editor, nullptr);
  editor->rtbEditor->appendPlainText("ON 100");
  // The user chose to discard the unapplied line.
  f.boxes.answer = kv::MsgBoxAnswer::No;
  editor->close();
  EXPECT_EQ(f.boxes.shown.size(), 1u);
  EXPECT_EQ(w.cadenceEditor(), nullptr);
  EXPECT_EQ(entries(w.cmbSettings[4]), (QStringList{"Continuous", "Double Ringing", "Single Burst", "Single Ringing"}));
  // The slot the new cadence held, 4, stays empty in the library.
  EXPECT_EQ(w.cadenceLibrary().Cadence(4), nullptr);
}

// The name check ignores case, so "double ringing" collides with "Double Ringing" and is made
// unique with "(2)". The renamed cadence replaces "Single Burst" in the list.
TEST(CadenceList, RenamingToAnExistingNameShowsTheUniqueNameInTheTitle) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.show();
  kv::kvComboBox *list = w.cmbSettings[4];
  list->setListIndex(entryOf(list, "Single Burst"));
  QTest::mouseClick(w.butRG[3], Qt::LeftButton); // "Edit..."
  kv::frmCadenceEditor *editor = w.cadenceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->windowTitle(), " Cadence Editor:  Single Burst");
  editor->rtbEditor->setPlainText("Name double ringing\nON 2000 OFF");
  QTest::mouseClick(editor->cmdCheck, Qt::LeftButton);
  EXPECT_EQ(editor->windowTitle(), " Cadence Editor:  double ringing(2)");
  EXPECT_EQ(entries(list), (QStringList{"Continuous", "Double Ringing", "double ringing(2)", "Single Ringing"}));
  EXPECT_EQ(list->Text(), "double ringing(2)");
}

TEST(CadenceList, AnEditWithAnErrorKeepsTheOldCadenceInTheInstrument) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  w.show();
  ASSERT_NE(w.DeviceID(), 0);
  kv::kvComboBox *list = w.cmbSettings[4];
  const int entry = entryOf(list, "Single Ringing");
  list->setListIndex(entry);
  f.settle();
  const std::string before = sequencerText(*f.sims[1]);
  // The stock "Single Ringing" must equal what its CRLF script compiles to. This is the text the
  // failed edit has to leave in place.
  ASSERT_EQ(before, kv::CompileScript("Loop\r\n  On 2000 Off 4000\r\nLoopEnd").sequencerText);

  QTest::mouseClick(w.butRG[3], Qt::LeftButton);
  kv::frmCadenceEditor *editor = w.cadenceEditor();
  ASSERT_NE(editor, nullptr);
  editor->rtbEditor->setPlainText("Name Single Ringing\nLoop\n  On 2000 Off 4000 Bzz\nLoopEnd");
  f.newCommands(1);
  QTest::mouseClick(editor->cmdCheck, Qt::LeftButton);
  ASSERT_EQ(f.boxes.shown.size(), 1u);
  EXPECT_EQ(f.boxes.shown[0].title, "Error in Cadence Script");
  EXPECT_EQ(f.boxes.shown[0].text, "The command 'Bzz' is unknown and invalid.");
  EXPECT_EQ(editor->rtbEditor->errorLine(), 2);
  EXPECT_FALSE(anyTransfer(f.newCommands(1)));
  EXPECT_EQ(sequencerText(*f.sims[1]), before);
  EXPECT_EQ(list->ListIndex(), entry);

  // Selecting it again (as after a connection) compiles the unapplied text,
  // warns, and still sends nothing.
  w.UpdateCadenceButtons(entry);
  ASSERT_EQ(f.boxes.shown.size(), 2u);
  EXPECT_EQ(f.boxes.shown[1].title, "Error in Cadence Script");
  // An error reported on selection is prefixed with "Unable to start ringing cadence:" and a blank
  // line, unlike the editor's own check.
  EXPECT_EQ(f.boxes.shown[1].text, "Unable to start ringing cadence:\r\n\r\nThe command 'Bzz' is unknown and invalid.");
  EXPECT_FALSE(anyTransfer(f.newCommands(1)));
  EXPECT_EQ(sequencerText(*f.sims[1]), before);

  // Unapplied edits that compile are transferred when the cadence is selected.
  editor->rtbEditor->setPlainText("Name Single Ringing\nLoop\n  On 1000 Off 3000\nLoopEnd");
  w.UpdateCadenceButtons(entry);
  f.settle();
  EXPECT_EQ(sequencerText(*f.sims[1]), kv::CompileScript("Loop\r\n  On 1000 Off 3000\r\nLoopEnd").sequencerText);
}

// The answer No keeps all four entries. Yes removes "Single Ringing" and selects "Single Burst",
// which sat above it at position 3.
TEST(CadenceList, DeleteAsksFirstAndSelectsTheEntryAbove) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.show();
  kv::kvComboBox *list = w.cmbSettings[4];
  list->setListIndex(entryOf(list, "Single Ringing"));
  f.boxes.answer = kv::MsgBoxAnswer::No;
  QTest::mouseClick(w.butRG[5], Qt::LeftButton);
  ASSERT_EQ(f.boxes.shown.size(), 1u);
  EXPECT_EQ(f.boxes.shown[0].title, "Delete Ringing Cadence");
  EXPECT_EQ(f.boxes.shown[0].text, "Delete the cadence:  Single Ringing");
  EXPECT_EQ(entries(list).size(), 4);

  f.boxes.answer = kv::MsgBoxAnswer::Yes;
  QTest::mouseClick(w.butRG[5], Qt::LeftButton);
  EXPECT_EQ(entries(list), (QStringList{"Continuous", "Double Ringing", "Single Burst"}));
  EXPECT_EQ(list->Text(), "Single Burst");
  EXPECT_EQ(list->ListIndex(), 3);
  // Cadence(2) is empty after the delete, so slot 2 was the deleted cadence's.
  EXPECT_EQ(w.cadenceLibrary().Cadence(2), nullptr);
  // The freed slot is the next new cadence's.
  QTest::mouseClick(w.butRG[2], Qt::LeftButton);
  ASSERT_NE(w.cadenceEditor(), nullptr);
  EXPECT_EQ(w.cadenceEditor()->Cadence()->IDnum(), 2);

  // "Continuous" can be neither edited nor deleted.
  list->setListIndex(1);
  EXPECT_FALSE(w.butRG[3]->isEnabled());
  EXPECT_FALSE(w.butRG[5]->isEnabled());
}

// Placements are stored at 15 units per pixel. The default 6000 by 4000 opens at 400 by 266, since
// 4000/15 is cut to 266. A window moved to (30, 40) and sized 450 by 320 is saved as 450, 600,
// 6750 and 4800.
TEST(CadenceList, TheEditorOpensWhereItWasLastClosed) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.show();
  const kv::WindowPosition first = *w.windowPosition(1);
  EXPECT_EQ(first.Width, 6000);
  EXPECT_EQ(first.Height, 4000);
  kv::kvComboBox *list = w.cmbSettings[4];
  list->setListIndex(2);
  QTest::mouseClick(w.butRG[3], Qt::LeftButton);
  kv::frmCadenceEditor *editor = w.cadenceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->size(), QSize(400, 266));
  editor->move(30, 40);
  editor->resize(450, 320);
  // CloseCadenceEditor saves the placement as well as closing the window.
  w.CloseCadenceEditor();
  EXPECT_EQ(w.cadenceEditor(), nullptr);
  const kv::WindowPosition *saved = w.windowPosition(1);
  EXPECT_EQ(saved->Left, 30 * 15);
  EXPECT_EQ(saved->Top, 40 * 15);
  EXPECT_EQ(saved->Width, 450 * 15);
  EXPECT_EQ(saved->Height, 320 * 15);

  QTest::mouseClick(w.butRG[3], Qt::LeftButton);
  editor = w.cadenceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->pos(), QPoint(30, 40));
  EXPECT_EQ(editor->size(), QSize(450, 320));
  // A tiny window is remembered at the smallest placement.
  editor->resize(60, 30);
  editor->close();
  EXPECT_EQ(w.windowPosition(1)->Width, 2000);
  EXPECT_EQ(w.windowPosition(1)->Height, 1000);
}

// Leave names the three ways out of the editor. Outcome names what an answer should leave behind:
// the cadence applied, discarded, or the editor kept open.
enum class Leave { EditAnother, New, Close };
enum class Outcome { Applied, Discarded, Stayed };

struct LeaveCase {
  const char *what;
  Leave leave;
  kv::MsgBoxAnswer answer;
  Outcome outcome;
};

// What the user does while the editor holds an unapplied new cadence.
void leaveEditor(kv::frmMain &w, Leave leave) {
  kv::kvComboBox *list = w.cmbSettings[4];
  switch (leave) {
  case Leave::EditAnother:
    list->setListIndex(entryOf(list, "Single Burst"));
    QTest::mouseClick(w.butRG[3], Qt::LeftButton);
    break;
  case Leave::New:
    QTest::mouseClick(w.butRG[2], Qt::LeftButton);
    break;
  case Leave::Close:
    QTest::mouseClick(w.cadenceEditor()->cmdClose, Qt::LeftButton);
    break;
  }
}

// Each case starts from a fresh main window, opens a new cadence, types "Alpha" and leaves. The
// question names the cadence "NewCadence", its name before the typed text is applied.
TEST(CadenceList, LeavingUnappliedEditsAsksToApplyDiscardOrStay) {
  using kv::MsgBoxAnswer;
  const LeaveCase cases[] = {
      {"Edit... on another, apply", Leave::EditAnother, MsgBoxAnswer::Yes, Outcome::Applied},
      {"Edit... on another, discard", Leave::EditAnother, MsgBoxAnswer::No, Outcome::Discarded},
      {"Edit... on another, cancel", Leave::EditAnother, MsgBoxAnswer::Cancel, Outcome::Stayed},
      {"New..., apply", Leave::New, MsgBoxAnswer::Yes, Outcome::Applied},
      {"New..., discard", Leave::New, MsgBoxAnswer::No, Outcome::Discarded},
      {"New..., cancel", Leave::New, MsgBoxAnswer::Cancel, Outcome::Stayed},
      {"Close, apply", Leave::Close, MsgBoxAnswer::Yes, Outcome::Applied},
      {"Close, discard", Leave::Close, MsgBoxAnswer::No, Outcome::Discarded},
      {"Close, cancel", Leave::Close, MsgBoxAnswer::Cancel, Outcome::Stayed},
  };
  for (const LeaveCase &c : cases) {
    SCOPED_TRACE(c.what);
    MainWindowFixture f;
    kv::frmMain &w = f.start();
    w.show();
    kv::kvComboBox *list = w.cmbSettings[4];
    QTest::mouseClick(w.butRG[2], Qt::LeftButton);
    kv::frmCadenceEditor *editor = w.cadenceEditor();
    ASSERT_NE(editor, nullptr);
    // Slot of the unapplied new cadence, compared with the next new cadence's slot after an apply.
    const int newSlot = editor->Cadence()->IDnum();
    editor->rtbEditor->setPlainText("Name Alpha\nON 500 OFF 500");

    f.boxes.answer = c.answer;
    leaveEditor(w, c.leave);
    ASSERT_EQ(f.boxes.shown.size(), 1u);
    EXPECT_EQ(f.boxes.shown[0].title, "Apply Cadence Changes");
    EXPECT_EQ(f.boxes.shown[0].text, "Apply the changes to the cadence:  NewCadence");
    // "Alpha" reaches the list only when the answer applied it.
    EXPECT_EQ(entries(list).contains("Alpha"), c.outcome == Outcome::Applied);

    if (c.outcome == Outcome::Stayed) {
      ASSERT_EQ(w.cadenceEditor(), editor);
      EXPECT_TRUE(editor->isVisible());
      EXPECT_EQ(editor->windowTitle(), " Cadence Editor:  NewCadence");
      EXPECT_EQ(editor->rtbEditor->toPlainText(), "Name Alpha\nON 500 OFF 500");
      continue;
    }
    // Edit... on another cadence loads it into the same editor. New... reloads the new-cadence
    // text, and Close removes the editor.
    switch (c.leave) {
    case Leave::EditAnother:
      ASSERT_EQ(w.cadenceEditor(), editor);
      EXPECT_EQ(editor->windowTitle(), " Cadence Editor:  Single Burst");
      break;
    case Leave::New:
      ASSERT_EQ(w.cadenceEditor(), editor);
      EXPECT_EQ(editor->rtbEditor->toPlainText(), "Name NewCadence\n");
      // The applied cadence keeps its slot; the next new one takes another.
      if (c.outcome == Outcome::Applied) {
        EXPECT_NE(editor->Cadence()->IDnum(), newSlot);
      }
      break;
    case Leave::Close:
      EXPECT_EQ(w.cadenceEditor(), nullptr);
      break;
    }
    // Nothing more is asked once the question is answered.
    EXPECT_EQ(f.boxes.shown.size(), 1u);
  }
}

// Switching the editor from "Single Burst" to a new cadence and back asks nothing while nothing
// was typed.
TEST(CadenceList, NothingIsAskedWithoutUnappliedEditsOrWhenTheSameCadenceIsOpenedAgain) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.show();
  kv::kvComboBox *list = w.cmbSettings[4];
  list->setListIndex(entryOf(list, "Single Burst"));
  QTest::mouseClick(w.butRG[3], Qt::LeftButton);
  kv::frmCadenceEditor *editor = w.cadenceEditor();
  ASSERT_NE(editor, nullptr);
  QTest::mouseClick(w.butRG[2], Qt::LeftButton);
  EXPECT_EQ(editor->windowTitle(), " Cadence Editor:  NewCadence");
  list->setListIndex(entryOf(list, "Single Burst"));
  QTest::mouseClick(w.butRG[3], Qt::LeftButton);
  EXPECT_TRUE(f.boxes.shown.empty());

  // "Edit..." on the cadence being edited keeps what is typed.
  editor->rtbEditor->setPlainText("Name Single Burst\nON 1500 OFF");
  QTest::mouseClick(w.butRG[3], Qt::LeftButton);
  EXPECT_TRUE(f.boxes.shown.empty());
  EXPECT_EQ(editor->rtbEditor->toPlainText(), "Name Single Burst\nON 1500 OFF");

  // The program closing the editor (exit, a settings file loaded) asks nothing.
  w.CloseCadenceEditor();
  EXPECT_EQ(w.cadenceEditor(), nullptr);
  EXPECT_TRUE(f.boxes.shown.empty());
}

TEST(CadenceList, AnEditThatFailedToApplyIsAskedForAndStaysWhenApplyingFailsAgain) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  w.show();
  ASSERT_NE(w.DeviceID(), 0);
  kv::kvComboBox *list = w.cmbSettings[4];
  list->setListIndex(entryOf(list, "Single Burst"));
  f.settle();
  const std::string burst = sequencerText(*f.sims[1]);
  QTest::mouseClick(w.butRG[3], Qt::LeftButton);
  kv::frmCadenceEditor *editor = w.cadenceEditor();
  ASSERT_NE(editor, nullptr);
  // Keeps the cadence object so its source can still be checked after the editor has closed.
  const std::shared_ptr<kv::clsCadence> cadence = editor->Cadence();
  const std::string applied = cadence->Source();
  editor->rtbEditor->setPlainText("Name Single Burst\nON 2000 Bzz");
  QTest::mouseClick(editor->cmdCheck, Qt::LeftButton);
  ASSERT_EQ(f.boxes.shown.size(), 1u);

  // Applying fails again: the error is shown and the editor stays.
  f.boxes.answer = kv::MsgBoxAnswer::Yes;
  QTest::mouseClick(editor->cmdClose, Qt::LeftButton);
  // The answer Yes tries the apply again, so two boxes are added: the question and the same script
  // error.
  ASSERT_EQ(f.boxes.shown.size(), 3u);
  EXPECT_EQ(f.boxes.shown[1].title, "Apply Cadence Changes");
  EXPECT_EQ(f.boxes.shown[2].title, "Error in Cadence Script");
  ASSERT_EQ(w.cadenceEditor(), editor);

  // Discarding goes back to the script last applied, which is what the
  // cadence transfers from then on.
  f.boxes.answer = kv::MsgBoxAnswer::No;
  QTest::mouseClick(editor->cmdClose, Qt::LeftButton);
  // Only the question is added this time, and the cadence's source returns to the text captured
  // before the edit.
  ASSERT_EQ(f.boxes.shown.size(), 4u);
  EXPECT_EQ(w.cadenceEditor(), nullptr);
  EXPECT_EQ(cadence->Source(), applied);
  f.newCommands(1);
  // Reselecting sends the restored script without an error box, so the instrument ends with the
  // sequencer text read at the start.
  w.UpdateCadenceButtons(list->ListIndex());
  EXPECT_EQ(f.boxes.shown.size(), 4u);
  f.settle();
  EXPECT_EQ(sequencerText(*f.sims[1]), burst);
}

} // namespace
