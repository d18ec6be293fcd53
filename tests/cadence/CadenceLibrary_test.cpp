/*
 * Tests the cadence library against a fake host window. The window mirrors the list the library
 * shows, records the texts sent to the instrument, the warnings and the confirmation questions,
 * and can play an editor holding unapplied text. Each fixture test starts from the default
 * cadences. apply sets a script, compiles it and passes it to EditorAccept, and addNew does the
 * same for a new cadence whose script begins with a NAME line. The tests cover sorting, names made
 * unique, slot numbers, deletion, broken scripts, unapplied edits and slot numbers out of range.
 */
#include "app/cadence/CadenceLibrary.h"

#include "app/cadence/modApiSeqCompiler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the main window: mirrors the list, records what reaches the
// instrument and the boxes shown, and answers for the editor.
class FakeWindow : public kv::CadenceLibraryHost {
public:
  void ListCleared() override { shown.clear(); }
  void ListEntryInserted(int entry, const kv::CadenceListEntry &item) override {
    // Entries are numbered from 1, so entry n goes to index n - 1 and shown stays in step with
    // ListEntries.
    shown.insert(shown.begin() + (entry - 1), item.Text);
  }
  void ListEntryRemoved(int entry) override { shown.erase(shown.begin() + (entry - 1)); }
  void ListEntrySelected(int entry) override { shownSelection = entry; }
  void CadenceButtonsEnabled(bool enabled) override { buttons = enabled; }
  // A change is reported only for the cadence held by the fake editor, and only when the editor
  // text differs; that text is then written into the cadence.
  bool CheckForChanges(kv::clsCadence &cadence) override {
    if (editing != &cadence || editorText == cadence.Source()) {
      return false;
    }
    cadence.SetSource(editorText);
    return true;
  }
  void ShowWarning(const std::string &title, const std::string &text) override {
    warnings.push_back(title + "|" + text);
  }
  bool Confirm(const std::string &title, const std::string &text) override {
    questions.push_back(title + "|" + text);
    return answer;
  }
  void LoadSequence(const std::string &text) override { sent.push_back(text); }

  std::vector<std::string> shown;
  int shownSelection = 0;
  bool buttons = true;
  kv::clsCadence *editing = nullptr;
  std::string editorText;
  std::vector<std::string> warnings;
  std::vector<std::string> questions;
  // Confirm returns this value; a test sets it to false to decline a delete.
  bool answer = true;
  std::vector<std::string> sent;
};

class CadenceLibraryTest : public ::testing::Test {
protected:
  void SetUp() override { library.CreateDefaultCadences(); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto &e : library.ListEntries()) {
      out.push_back(e.Text);
    }
    return out;
  }

  // What the editor's Apply does for a new or edited cadence.
  std::shared_ptr<kv::clsCadence> apply(std::shared_ptr<kv::clsCadence> cadence, const std::string &script) {
    cadence->SetSource(script);
    // EXPECT rather than ASSERT, because the helper returns a value; a failed compile is reported,
    // but EditorAccept still runs.
    EXPECT_TRUE(cadence->Compile()) << cadence->ErrorMsg();
    library.EditorAccept(cadence);
    return cadence;
  }

  std::shared_ptr<kv::clsCadence> addNew(const std::string &name, const std::string &body = "ON 100 OFF") {
    return apply(library.NewCadence(), "Name " + name + "\r\n" + body);
  }

  FakeWindow window;
  kv::CadenceLibrary library{&window};
};

TEST(DefaultCadences, CompileToTheirSequencerTexts) {
  // ON sends ">26=1:" and OFF sends ">26=0:". "#6(9,n)" is a wait of n, and "#6(5,-1)" with
  // "#6(6)" opens and closes an endless loop, matching the sequencer selectors 5, 6 and 9.
  const std::vector<std::string> expected = {
      ">26=1:",
      ">26=1:#6(9,2000):>26=0:",
      "#6(5,-1):>26=1:#6(9,2000):>26=0:#6(9,4000):#6(6):",
      "#6(5,-1):>26=1:#6(9,700):>26=0:#6(9,600):>26=1:#6(9,700):>26=0:#6(9,4000):#6(6):",
  };
  ASSERT_EQ(kv::DefaultCadences().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto &d = kv::DefaultCadences()[i];
    // The default list is in slot order, with entry i in slot i.
    EXPECT_EQ(d.Slot, static_cast<int>(i));
    kv::clsCadence c;
    c.Initialize(d.Slot, d.Name, d.Script);
    ASSERT_TRUE(c.Compile()) << c.ErrorMsg();
    EXPECT_EQ(c.Name(), d.Name);
    EXPECT_EQ(c.SequencerText(), expected[i]);
  }
}

TEST_F(CadenceLibraryTest, StartsWithContinuousSelectedAndTheRestSorted) {
  // Continuous heads the list, and the rest follow by name.
  EXPECT_EQ(names(),
            (std::vector<std::string>{"Continuous", "Double Ringing", "Single Burst", "Single Ringing"}));
  EXPECT_EQ(window.shown, names());
  EXPECT_EQ(library.SelectedEntry(), 1);
  EXPECT_EQ(window.shownSelection, 1);
  // The cadence buttons are off while Continuous is selected; they turn on once another entry is
  // selected.
  EXPECT_FALSE(library.CadenceButtonsEnabled());
  EXPECT_FALSE(window.buttons);
  ASSERT_FALSE(window.sent.empty());
  EXPECT_EQ(window.sent.back(), ">26=1:");
  // HighestSlot counts the slots: slots 0 to 3 are used, so it is 4, and slot 4 holds nothing.
  EXPECT_EQ(library.HighestSlot(), 4);
  EXPECT_EQ(library.Cadence(4), nullptr);
  for (int slot = 0; slot < 4; ++slot) {
    ASSERT_NE(library.Cadence(slot), nullptr);
    // The tag is the slot number as text, and each list entry carries it as its second field;
    // Double Ringing is in slot 3.
    EXPECT_EQ(library.Cadence(slot)->Tag(), std::to_string(slot));
    EXPECT_FALSE(library.Cadence(slot)->IsDirty());
  }
  EXPECT_EQ(library.ListEntries()[1], (kv::CadenceListEntry{"Double Ringing", "3"}));
}

TEST_F(CadenceLibraryTest, NamesAreMadeUniqueIgnoringCase) {
  addNew("continuous");
  // "continuous" clashes with "Continuous" when case is ignored, so it gets "(2)" and sorts right
  // after it.
  EXPECT_EQ(names()[1], "continuous(2)");
  addNew("NewCadence"); // kept its first name
  const auto second = library.NewCadence();
  EXPECT_EQ(second->Name(), "NewCadence(2)");
  // A new cadence's source is only its NAME line ending in CR LF, so the test appends the body
  // after it.
  EXPECT_EQ(second->Source(), "Name NewCadence(2)\r\n");
  apply(second, second->Source() + "ON");
  EXPECT_EQ(library.NewCadence()->Name(), "NewCadence(3)");
  EXPECT_EQ(names(), (std::vector<std::string>{"Continuous", "continuous(2)", "Double Ringing", "NewCadence",
                                               "NewCadence(2)", "Single Burst", "Single Ringing"}));
}

TEST_F(CadenceLibraryTest, NewCadenceSortsAfterContinuousAndIsSelected) {
  const auto c = addNew("Aardvark");
  EXPECT_EQ(names()[0], "Continuous");
  EXPECT_EQ(names()[1], "Aardvark");
  EXPECT_EQ(library.SelectedEntry(), 2);
  EXPECT_TRUE(library.CadenceButtonsEnabled());
  EXPECT_EQ(window.sent.back(), c->SequencerText());
  EXPECT_EQ(library.SelectedCadence(), c);
}

TEST_F(CadenceLibraryTest, ReapplyingKeepsOneEntryAndResorts) {
  const auto c = addNew("Alpha");
  apply(c, "Name Zulu\r\nON");
  EXPECT_EQ(names(), (std::vector<std::string>{"Continuous", "Double Ringing", "Single Burst",
                                               "Single Ringing", "Zulu"}));
  EXPECT_EQ(window.shown, names());
  EXPECT_EQ(library.SelectedEntry(), 5);
  // Renaming to another cadence's name gets the unique form.
  apply(c, "Name single burst\r\nON");
  EXPECT_EQ(c->Name(), "single burst(2)");
  EXPECT_EQ(library.ListCount(), 5);
}

TEST_F(CadenceLibraryTest, NewCadenceNotAcceptedLeavesTheLibraryAlone) {
  const auto c = library.NewCadence();
  // NewCadence picks slot 4 but stores nothing there; only EditorAccept would add it to the
  // library.
  EXPECT_EQ(c->IDnum(), 4);
  EXPECT_EQ(library.Cadence(4), nullptr);
  EXPECT_EQ(library.ListCount(), 4);
  EXPECT_EQ(library.HighestSlot(), 4);
}

TEST_F(CadenceLibraryTest, SlotsGrowOnAcceptanceAndFreedSlotsAreReused) {
  const auto first = addNew("First");
  EXPECT_EQ(first->IDnum(), 4); // the free slots 1 to 3 are taken: the highest one
  EXPECT_EQ(library.HighestSlot(), 5);
  EXPECT_EQ(library.Cadence(4), first);
  const auto second = addNew("Second");
  EXPECT_EQ(second->IDnum(), 5);
  // Each accepted new cadence takes the next slot and raises HighestSlot by one.
  EXPECT_EQ(library.HighestSlot(), 6);

  // Delete the last entry ("Single Ringing" sorts after "Second").
  library.SelectEntry(library.ListCount());
  ASSERT_EQ(library.SelectedCadence()->Name(), "Single Ringing");
  window.sent.clear();
  ASSERT_TRUE(library.DeleteSelectedCadence());
  EXPECT_EQ(window.questions.back(), "Delete Ringing Cadence|Delete the cadence:  Single Ringing");
  // Single Ringing was in slot 2. Deleting it empties that slot, and the NewCadence below gets
  // slot 2 back.
  EXPECT_EQ(library.Cadence(2), nullptr);
  // After the last entry is deleted, the new last entry is selected, and its sequence is the only
  // text sent.
  EXPECT_EQ(library.SelectedEntry(), library.ListCount());
  EXPECT_EQ(library.SelectedCadence()->Name(), "Single Burst");
  EXPECT_EQ(window.sent, (std::vector<std::string>{">26=1:#6(9,2000):>26=0:"}));
  EXPECT_EQ(window.shown, names());
  EXPECT_EQ(library.NewCadence()->IDnum(), 2);
}

TEST_F(CadenceLibraryTest, DeleteNeedsYesAndNeverTouchesContinuous) {
  // Entry 1 (Continuous) is refused before any question is asked.
  EXPECT_FALSE(library.DeleteSelectedCadence()); // entry 1
  EXPECT_TRUE(window.questions.empty());
  library.SelectEntry(2);
  window.answer = false;
  EXPECT_FALSE(library.DeleteSelectedCadence());
  EXPECT_EQ(library.ListCount(), 4);
  EXPECT_NE(library.Cadence(3), nullptr);
}

TEST_F(CadenceLibraryTest, SelectingABrokenCadenceWarnsAndSendsNothing) {
  const auto c = addNew("Broken");
  // Changing the source after acceptance leaves an unclosed Loop and a dirty cadence; selecting it
  // recompiles, fails, and shows the warning instead of sending anything.
  c->SetSource("Name Broken\r\nLoop");
  library.SelectEntry(1);
  window.sent.clear();
  library.ListIndexChanged(2);
  EXPECT_TRUE(window.sent.empty());
  ASSERT_EQ(window.warnings.size(), 1u);
  EXPECT_EQ(window.warnings[0], "Error in Cadence Script|Unable to start ringing cadence:\n\n"
                                "One or more loops are not closed by a 'LoopEnd' command.");
  EXPECT_TRUE(c->IsDirty());
}

TEST_F(CadenceLibraryTest, UnappliedEditsAreCompiledBeforeTheTransfer) {
  const auto c = addNew("Edited");
  window.editing = c.get();
  window.editorText = "Name Edited\r\nOFF";
  // Even a cadence that is already dirty goes through CheckForChanges first, so the editor's "OFF"
  // replaces the source and compiles to ">26=0:".
  c->SetSource("Name Edited\r\nON"); // dirty as well: the editor is still asked
  window.sent.clear();
  library.LoadSelectedCadence();
  EXPECT_EQ(c->Source(), "Name Edited\r\nOFF");
  EXPECT_EQ(window.sent, (std::vector<std::string>{">26=0:"}));
}

TEST_F(CadenceLibraryTest, ForeignSlotNumbersAreRefused) {
  // Slot 0 belongs to Continuous, and the other two are at or past the limit, so all three are
  // refused, and the count and the order stay as they were.
  for (const int slot : {0, kv::CadenceLibrary::kMaxHighestSlot, 2000000000}) {
    auto c = std::make_shared<kv::clsCadence>();
    c->Initialize(slot, "Foreign", "ON");
    ASSERT_TRUE(c->Compile());
    library.EditorAccept(c);
  }
  EXPECT_EQ(library.HighestSlot(), 4);
  EXPECT_EQ(names()[0], "Continuous");
  EXPECT_EQ(library.ListCount(), 4);
  // ResizeSlots caps the request at kMaxHighestSlot.
  library.ResizeSlots(2000000000);
  EXPECT_EQ(library.HighestSlot(), kv::CadenceLibrary::kMaxHighestSlot);
}

TEST_F(CadenceLibraryTest, AnEmptySlotBehindAnEntryIsIgnored) {
  library.ResizeSlots(2); // drops "Double Ringing" in slot 3, whose entry stays
  library.SelectEntry(2);
  // An entry whose slot is empty has no selected cadence, and loading it sends nothing.
  EXPECT_EQ(library.SelectedCadence(), nullptr);
  window.sent.clear();
  library.LoadSelectedCadence();
  EXPECT_TRUE(window.sent.empty());
}

TEST_F(CadenceLibraryTest, StoredCadencesJoinAsTheSettingsFileGivesThem) {
  library.ResizeSlots(6);
  auto c = std::make_shared<kv::clsCadence>();
  c->Initialize(5, "Short:Long", "ON 400 OFF");
  // Slot 0 and slot 7 are refused when HighestSlot is 6; slot 5 is accepted.
  EXPECT_FALSE(library.StoreCadence(0, c));
  EXPECT_FALSE(library.StoreCadence(7, c));
  ASSERT_TRUE(library.StoreCadence(5, c));
  library.AddCadenceToList(*c);
  EXPECT_EQ(library.SelectedEntry(), 3);                   // "SHORT:LONG" sorts before "SINGLE BURST"
  EXPECT_EQ(window.sent.back(), ">26=1:#6(9,400):>26=0:"); // compiled on selection
  EXPECT_FALSE(c->IsDirty());
  // Slots 0 to 3 and 5 are taken out of 0 to 5, so slot 4 is the only free one.
  EXPECT_EQ(library.NewCadence()->IDnum(), 4);
}

} // namespace
