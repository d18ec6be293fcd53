/*
 * Keeps the cadences in a slot table indexed by slot number and shows them as a 1-based list whose
 * entries carry the slot number, in decimal, as their Tag. Every list change goes through
 * insertEntry and removeEntry, which keep selected_ on the same cadence and report the change to
 * the host. A change of selection reaches UpdateCadenceButtons, which sets the Edit/Delete state
 * and then sends the selected cadence to the instrument, compiling it first when needed. Without a
 * host, the do-nothing fallbackHost_ receives these calls.
 */
#include "app/cadence/CadenceLibrary.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace kv {

namespace {

// Fills slots 0 to 3 of a table that starts with slots 0 to 4, so slot 4 is the free highest slot.
constexpr std::array<DefaultCadence, 4> kDefaults = {{
    {0, "Continuous", "ON"},
    {1, "Single Burst", "ON 2000 OFF"},
    {2, "Single Ringing", "Loop\r\n  On 2000 Off 4000\r\nLoopEnd"},
    {3, "Double Ringing", "Loop\r\n  On 700 Off 600 On 700 Off 4000\r\nLoopEnd"},
}};

// Names are Latin-1 bytes; case is ignored for ASCII and Latin-1 letters alike.
std::string upperName(const std::string &text) {
  std::string out = text;
  for (char &c : out) {
    const auto u = static_cast<unsigned char>(c);
    // Subtracting 0x20 maps each lower-case letter onto its upper-case form, for example 'a'
    // (0x61) to 'A' (0x41) and 0xE9 to 0xC9. 0xF7 is not a letter, so it is skipped, and 0xFF lies
    // outside the range.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) {
      c = static_cast<char>(u - 0x20);
    }
  }
  return out;
}

} // namespace

std::span<const DefaultCadence> DefaultCadences() {
  return kDefaults;
}

CadenceLibrary::CadenceLibrary(CadenceLibraryHost *host)
    : host_(host != nullptr ? host : &fallbackHost_), slots_(kInitialHighestSlot + 1) {}

std::shared_ptr<clsCadence> CadenceLibrary::Cadence(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) {
    return nullptr;
  }
  return slots_[static_cast<std::size_t>(slot)];
}

void CadenceLibrary::ResizeSlots(int highestSlot) {
  // The highest slot is clamped before the +1: ResizeSlots(0) gives slots 0 and 1, and
  // ResizeSlots(100000) gives 65536 slots. Entries whose slots are cut off then find no cadence.
  slots_.resize(static_cast<std::size_t>(std::clamp(highestSlot, 1, kMaxHighestSlot)) + 1);
}

bool CadenceLibrary::StoreCadence(int slot, std::shared_ptr<clsCadence> cadence) {
  if (slot < 1 || slot >= static_cast<int>(slots_.size())) {
    return false;
  }
  slots_[static_cast<std::size_t>(slot)] = std::move(cadence);
  return true;
}

void CadenceLibrary::SelectEntry(int entry) {
  if (entry < 1 || entry > ListCount()) {
    return;
  }
  // This is computed before selected_ is overwritten. Reselecting the same entry still informs the
  // host but does not reload the cadence.
  const bool changed = entry != selected_;
  selected_ = entry;
  host_->ListEntrySelected(entry);
  // The list reports a changed selection whoever made it.
  if (changed) {
    UpdateCadenceButtons(entry);
  }
}

void CadenceLibrary::ListIndexChanged(int entry) {
  if (entry < 1 || entry > ListCount()) {
    return;
  }
  selected_ = entry;
  UpdateCadenceButtons(entry);
}

std::shared_ptr<clsCadence> CadenceLibrary::SelectedCadence() const {
  if (selected_ < 1 || selected_ > ListCount()) {
    return nullptr;
  }
  // The entry's Tag is parsed back to a slot. An unparsable tag gives -1, for which Cadence
  // returns null.
  return Cadence(tagSlot(entries_[static_cast<std::size_t>(selected_ - 1)].Tag));
}

void CadenceLibrary::CreateDefaultCadences() {
  entries_.clear();
  selected_ = 0;
  host_->ListCleared();
  slots_.assign(kInitialHighestSlot + 1, nullptr);
  for (const DefaultCadence &d : kDefaults) {
    auto cadence = std::make_shared<clsCadence>();
    cadence->Initialize(d.Slot, d.Name, d.Script);
    cadence->Compile();
    slots_[static_cast<std::size_t>(d.Slot)] = cadence;
    AddCadenceToList(*cadence);
  }
  // In the final order, Continuous, Double Ringing, Single Burst and Single Ringing stand in
  // entries 1 to 4. The last add left entry 2 selected, so this is a change and entry 1 gets
  // loaded.
  SelectEntry(1);
  UpdateCadenceButtons(1);
}

void CadenceLibrary::AddCadenceToList(const clsCadence &cadence) {
  const std::string tag = cadence.Tag();
  const auto old =
      std::find_if(entries_.begin(), entries_.end(), [&](const CadenceListEntry &e) { return e.Tag == tag; });
  // Re-adding a cadence with the same tag replaces its entry instead of duplicating it.
  if (old != entries_.end()) {
    removeEntry(static_cast<int>(old - entries_.begin()) + 1);
  }
  // Entry 1 stays where it is: it is always the fixed "Continuous".
  const std::string key = upperName(cadence.Name());
  int at = ListCount() + 1;
  // The new entry goes before the first entry from 2 on whose name sorts strictly higher, so equal
  // names end up after existing ones. Adding "Double Ringing" before "Single Burst" gives at = 2.
  for (int entry = 2; entry <= ListCount(); ++entry) {
    if (upperName(entries_[static_cast<std::size_t>(entry - 1)].Text) > key) {
      at = entry;
      break;
    }
  }
  insertEntry(at, {cadence.Name(), tag});
  SelectEntry(at);
}

void CadenceLibrary::MakeCadenceNameUnique(clsCadence &cadence) const {
  const std::string base = cadence.Name();
  std::string candidate = base;
  for (int n = 2;; ++n) {
    const std::string key = upperName(candidate);
    bool taken = false;
    // The highest slot is left out of the search, and the cadence itself is skipped by address.
    for (int slot = 0; slot < HighestSlot() && !taken; ++slot) {
      const auto &other = slots_[static_cast<std::size_t>(slot)];
      taken = other && other.get() != &cadence && upperName(other->Name()) == key;
    }
    if (!taken) {
      break;
    }
    // Suffixes are always added to the base name: "NewCadence" becomes "NewCadence(2)", then
    // "NewCadence(3)", never "NewCadence(2)(3)".
    candidate = base + "(" + std::to_string(n) + ")";
  }
  cadence.SetName(candidate);
}

void CadenceLibrary::UpdateCadenceButtons(int selectedEntry) {
  // Entry 1, the fixed "Continuous", can be neither edited nor deleted.
  buttonsEnabled_ = selectedEntry > 1;
  host_->CadenceButtonsEnabled(buttonsEnabled_);
  LoadSelectedCadence();
}

void CadenceLibrary::LoadSelectedCadence() {
  const auto cadence = SelectedCadence();
  if (!cadence) {
    return;
  }
  // Ask the editor in every case, so that its unapplied edits reach the script
  // even when the cadence is already dirty.
  const bool editorChanged = host_->CheckForChanges(*cadence);
  if (cadence->IsDirty() || editorChanged) {
    // After a failed compile, a warning is shown and nothing is sent to the instrument.
    if (!CompileCadenceOrWarn(*cadence)) {
      return;
    }
  }
  host_->LoadSequence(cadence->SequencerText());
}

bool CadenceLibrary::CompileCadenceOrWarn(clsCadence &cadence) {
  if (cadence.Compile()) {
    return true;
  }
  host_->ShowWarning("Error in Cadence Script", "Unable to start ringing cadence:\n\n" + cadence.ErrorMsg());
  return false;
}

std::shared_ptr<clsCadence> CadenceLibrary::NewCadence() const {
  int slot = HighestSlot();
  // The first empty slot from 1 up is used. When there is none, the always-free highest slot is
  // taken, and EditorAccept then grows the table.
  for (int s = 1; s < HighestSlot(); ++s) {
    if (!slots_[static_cast<std::size_t>(s)]) {
      slot = s;
      break;
    }
  }
  auto cadence = std::make_shared<clsCadence>();
  const std::string firstName = "NewCadence";
  cadence->Initialize(slot, firstName, "");
  MakeCadenceNameUnique(*cadence);
  if (cadence->Name() != firstName) {
    // Again, so that the NAME line carries the unique name.
    cadence->Initialize(slot, cadence->Name(), "");
  }
  return cadence;
}

bool CadenceLibrary::DeleteSelectedCadence() {
  // Entry 1 (the fixed cadence) and the no-selection state 0 cannot be deleted.
  if (selected_ <= 1) {
    return false;
  }
  const auto cadence = SelectedCadence();
  // When the slot is empty, the name shown comes from the entry's own text.
  const std::string name = cadence ? cadence->Name() : entries_[static_cast<std::size_t>(selected_ - 1)].Text;
  if (!host_->Confirm("Delete Ringing Cadence", "Delete the cadence:  " + name)) {
    return false;
  }
  const int entry = selected_;
  const int slot = tagSlot(entries_[static_cast<std::size_t>(entry - 1)].Tag);
  if (slot >= 1 && slot < static_cast<int>(slots_.size())) {
    slots_[static_cast<std::size_t>(slot)].reset();
  }
  removeEntry(entry);
  // removeEntry cleared selected_, so this counts as a change and loads the entry above. entry - 1
  // is at least 1 here.
  SelectEntry(entry - 1);
  return true;
}

void CadenceLibrary::EditorAccept(const std::shared_ptr<clsCadence> &cadence) {
  if (!cadence) {
    return;
  }
  const int slot = cadence->IDnum();
  // Slot 0 is the fixed "Continuous", which no editor may replace.
  if (slot < 1 || slot >= kMaxHighestSlot) {
    return;
  }
  // Accepting into the highest slot grows the table so that a free highest slot remains: slot 4 of
  // 0..4 gives 0..5.
  if (slot >= HighestSlot()) {
    slots_.resize(static_cast<std::size_t>(slot) + 2);
  }
  // An occupied slot keeps its stored object, while the list entry for that tag is still rebuilt
  // from this cadence's name.
  if (!slots_[static_cast<std::size_t>(slot)]) {
    slots_[static_cast<std::size_t>(slot)] = cadence;
  }
  MakeCadenceNameUnique(*cadence);
  AddCadenceToList(*cadence);
  UpdateCadenceButtons(selected_);
}

void CadenceLibrary::insertEntry(int entry, CadenceListEntry item) {
  entries_.insert(entries_.begin() + (entry - 1), item);
  // Shifting keeps the same cadence selected when an entry is inserted at or above it.
  if (selected_ >= entry) {
    ++selected_;
  }
  host_->ListEntryInserted(entry, item);
}

void CadenceLibrary::removeEntry(int entry) {
  entries_.erase(entries_.begin() + (entry - 1));
  if (selected_ == entry) {
    selected_ = 0;
  } else if (selected_ > entry) {
    --selected_;
  }
  host_->ListEntryRemoved(entry);
}

int CadenceLibrary::tagSlot(const std::string &tag) {
  int slot = -1;
  // Only leading digits count: "12x" gives 12. An empty, non-numeric or out-of-range tag gives -1.
  const auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), slot);
  if (ec != std::errc{} || end == tag.data()) {
    return -1;
  }
  return slot;
}

} // namespace kv
