/*
 * Connects the cadence library's host callbacks to the main window: the list control and its Edit
 * and Delete buttons, the open cadence editor, the message box and the generator. The library
 * reports list changes through the ListEntry callbacks. After each insert or remove, the binding
 * re-reads the library's selected entry, so that only works once setLibrary has been called.
 * Warning and question texts have their bare line feeds turned into CR LF before they reach the
 * box.
 */
#include "app/shell/CadenceListBinding.h"

#include "app/cadence/ui/frmCadenceEditor.h"
#include "app/panels/PanelLists.h"
#include "app/panels/clsGenerator.h"
#include "app/utility/ui/qtTextEncoding.h"
#include "controls/controls1/kvCommandButton.h"
#include "controls/controls2/kvComboBox.h"

namespace kv {

namespace {

// Message boxes take CR LF line breaks.
std::string boxLines(const std::string &text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '\n' that already follows '\r' is left alone, so "a\r\nb" stays the same while "a\nb"
    // becomes "a\r\nb"; the i == 0 test keeps the look-back inside the string.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
      out += '\r';
    }
    out += text[i];
  }
  return out;
}

} // namespace

CadenceListBinding::CadenceListBinding(Controls controls, clsGenerator &generator, BigLibMessageBox &messageBox,
                                       std::function<std::int32_t()> deviceId)
    : controls_(controls), generator_(generator), messageBox_(messageBox), deviceId_(std::move(deviceId)) {}

void CadenceListBinding::setEditor(frmCadenceEditor *editor) { editor_ = editor; }

void CadenceListBinding::showSelection(int entry) {
  // The library's own selection: its change is already handled.
  panellists::showListEntry(controls_.list, entry);
}

void CadenceListBinding::ListCleared() {
  controls_.list->ListBoxCtrl()->Clear();
  showSelection(0);
}

void CadenceListBinding::ListEntryInserted(int entry, const CadenceListEntry &item) {
  // The new item keeps the entry's Tag text as its tag, beside the display text.
  kvListItem *added = controls_.list->ListBoxCtrl()->Insert(instrumentText(item.Text), entry - 1);
  added->setTag(instrumentText(item.Tag));
  // Entries above the selection move it down one; the list follows the library.
  if (library_ != nullptr) {
    showSelection(library_->SelectedEntry());
  }
}

void CadenceListBinding::ListEntryRemoved(int entry) {
  controls_.list->ListBoxCtrl()->Remove(entry);
  if (library_ != nullptr) {
    showSelection(library_->SelectedEntry());
  }
}

void CadenceListBinding::ListEntrySelected(int entry) { showSelection(entry); }

void CadenceListBinding::CadenceButtonsEnabled(bool enabled) {
  controls_.edit->setEnabled(enabled);
  controls_.remove->setEnabled(enabled);
}

bool CadenceListBinding::CheckForChanges(clsCadence &cadence) {
  // With no editor open (the QPointer reads null once the editor is gone), there are no unapplied
  // edits to report, so the answer is false.
  return editor_ != nullptr && editor_->CheckForChanges(cadence);
}

void CadenceListBinding::ShowWarning(const std::string &title, const std::string &text) {
  messageBox_.show(MsgBoxIcon::Warning, MsgBoxButtons::Ok, title, boxLines(text));
}

bool CadenceListBinding::Confirm(const std::string &title, const std::string &text) {
  return messageBox_.show(MsgBoxIcon::Question, MsgBoxButtons::YesNo, title, boxLines(text)) == MsgBoxAnswer::Yes;
}

void CadenceListBinding::LoadSequence(const std::string &sequencerText) {
  // deviceId_ is called on every load, so the sequence goes to whichever device is current at that
  // moment.
  generator_.LoadSequence(deviceId_(), sequencerText);
}

} // namespace kv
