// The cadence library of the main window, without widgets: the slots that
// hold the cadences, the ordered entries of the cadence list with its
// selection, and the operations behind "New...", "Edit...", delete, the
// editor's accept, and the transfer of the selected cadence. A window binds
// to it through CadenceLibraryHost.
#pragma once

#include "app/cadence/clsCadence.h"

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv {

// One entry of the cadence list: the cadence name, and the tag that names its slot.
struct CadenceListEntry {
  std::string Text;
  std::string Tag;
  friend bool operator==(const CadenceListEntry &, const CadenceListEntry &) = default;
};

// The cadences every library starts with, in slot order; the script is what
// follows the NAME line that Initialize adds.
struct DefaultCadence {
  int Slot;
  const char *Name;
  const char *Script;
};
std::span<const DefaultCadence> DefaultCadences();

// What the library needs from the window that shows it. Every member has a
// do-nothing default, so a test or a command-line caller overrides only what it needs.
class CadenceLibraryHost {
public:
  virtual ~CadenceLibraryHost() = default;

  // The list was emptied.
  virtual void ListCleared() {}
  // An entry was inserted at `entry` (1-based); later entries moved down one.
  virtual void ListEntryInserted(int /*entry*/, const CadenceListEntry & /*item*/) {}
  // The entry at `entry` (1-based) was removed.
  virtual void ListEntryRemoved(int /*entry*/) {}
  // The program selected `entry` (1-based). The library has already acted on
  // the change; the window only shows it (without reporting it back).
  virtual void ListEntrySelected(int /*entry*/) {}
  // Edit and Delete are usable.
  virtual void CadenceButtonsEnabled(bool /*enabled*/) {}

  // An open editor with unapplied edits of `cadence` copies them into its Source and says so.
  virtual bool CheckForChanges(clsCadence & /*cadence*/) { return false; }
  virtual void ShowWarning(const std::string & /*title*/, const std::string & /*text*/) {}
  // Yes/No question; true for Yes.
  virtual bool Confirm(const std::string & /*title*/, const std::string & /*text*/) { return true; }
  // Transfers a compiled cadence to the instrument.
  virtual void LoadSequence(const std::string & /*sequencerText*/) {}
};

class CadenceLibrary {
public:
  static constexpr int kInitialHighestSlot = 4;
  // Far beyond any hand-made library; keeps a damaged cadence number from a
  // file from asking for gigabytes of slots.
  static constexpr int kMaxHighestSlot = 65535;

  explicit CadenceLibrary(CadenceLibraryHost *host = nullptr);

  // --- slots
  // The last slot, which is always kept free.
  int HighestSlot() const { return static_cast<int>(slots_.size()) - 1; }
  // The cadence in `slot`, or null for an empty or missing slot.
  std::shared_ptr<clsCadence> Cadence(int slot) const;
  // Makes the table slots 0 to `highestSlot` (1 to kMaxHighestSlot), keeping
  // the cadences that remain.
  void ResizeSlots(int highestSlot);
  // Stores `cadence` in `slot`; refuses slot 0 (the fixed "Continuous") and
  // slots outside the table.
  bool StoreCadence(int slot, std::shared_ptr<clsCadence> cadence);

  // --- the cadence list (entries numbered from 1)
  const std::vector<CadenceListEntry> &ListEntries() const { return entries_; }
  int ListCount() const { return static_cast<int>(entries_.size()); }
  int SelectedEntry() const { return selected_; }
  // The program selects an entry (1 to ListCount). Like the list itself, a
  // change of the entry number is then handled as a new selection
  // (UpdateCadenceButtons). Removing the selected entry leaves none selected;
  // entries inserted or removed above it keep the same cadence selected.
  void SelectEntry(int entry);
  // The user chose `entry` in the window's list.
  void ListIndexChanged(int entry);
  bool CadenceButtonsEnabled() const { return buttonsEnabled_; }
  // The cadence of the selected entry's slot, or null.
  std::shared_ptr<clsCadence> SelectedCadence() const;

  // --- operations of the main window
  void CreateDefaultCadences();
  void AddCadenceToList(const clsCadence &cadence);
  void MakeCadenceNameUnique(clsCadence &cadence) const;
  void UpdateCadenceButtons(int selectedEntry);
  void LoadSelectedCadence();
  bool CompileCadenceOrWarn(clsCadence &cadence);
  // A new cadence for the editor; it joins the library only through EditorAccept.
  std::shared_ptr<clsCadence> NewCadence() const;
  // Asks first; true when the selected cadence was deleted.
  bool DeleteSelectedCadence();
  // A cadence compiled successfully in the editor. One whose slot number is
  // outside 1 to kMaxHighestSlot - 1 is refused.
  void EditorAccept(const std::shared_ptr<clsCadence> &cadence);

private:
  void insertEntry(int entry, CadenceListEntry item);
  void removeEntry(int entry);
  static int tagSlot(const std::string &tag);

  CadenceLibraryHost fallbackHost_;
  CadenceLibraryHost *host_;
  std::vector<std::shared_ptr<clsCadence>> slots_;
  std::vector<CadenceListEntry> entries_;
  int selected_ = 0;
  bool buttonsEnabled_ = false;
};

} // namespace kv
