// The cadence list of the generator frame and the cadence editor: the window's
// side of the cadence library (defaults, "New...", "Edit...", delete, the
// editor's accept and close) and the editor's placement (window position 1).
#include "app/shell/frmMain.h"

#include "app/cadence/ui/frmCadenceEditor.h"
#include "app/panels/clsGenerator.h"
#include "app/shell/AppWorld.h"
#include "app/shell/CadenceListBinding.h"

#include <algorithm>

namespace kv {

namespace {

constexpr int kEditorPosition = 1;
constexpr int kTwipsPerPixel = frmCadenceEditor::kTwipsPerPixel;
constexpr int kMinEditorWidthTwips = 2000;
constexpr int kMinEditorHeightTwips = 1000;

void freeCadenceList(CadenceListState *state) { delete state; }

} // namespace

void frmMain::EnsureCadenceList() {
  if (cadenceList_) {
    return;
  }
  cadenceList_ = {new CadenceListState({cmbSettings[4], butRG[3], butRG[5]}, *generator_,
                                       [this]() -> BigLibMessageBox & { return world_.messageBox(); },
                                       [this] { return deviceId_; }),
                  &freeCadenceList};
  // A cadence transfer that does not arrive whole is reported through the same boxes.
  generator_->setMessageBox(&cadenceList_->messageBox);
}

CadenceLibrary &frmMain::cadenceLibrary() {
  EnsureCadenceList();
  return cadenceList_->library;
}

frmCadenceEditor *frmMain::cadenceEditor() const { return cadenceList_ ? cadenceList_->editor.data() : nullptr; }

void frmMain::CreateDefaultCadences() {
  EnsureCadenceList();
  cadenceList_->library.CreateDefaultCadences();
}

void frmMain::UpdateCadenceButtons(int selectedEntry) {
  EnsureCadenceList();
  cadenceList_->library.ListIndexChanged(selectedEntry);
}

void frmMain::NewCadence() {
  EnsureCadenceList();
  // Edits applied now may take the free slot: the new cadence's slot is
  // chosen afterwards.
  if (frmCadenceEditor *editor = cadenceList_->editor; editor != nullptr && !editor->ResolveUnappliedEdits()) {
    editor->raise();
    editor->activateWindow();
    return;
  }
  OpenCadenceEditor(cadenceList_->library.NewCadence());
}

void frmMain::EditSelectedCadence() {
  EnsureCadenceList();
  // Entry 1, "Continuous", is fixed.
  if (cadenceList_->library.SelectedEntry() <= 1) {
    return;
  }
  if (const auto cadence = cadenceList_->library.SelectedCadence()) {
    OpenCadenceEditor(cadence);
  }
}

void frmMain::DeleteSelectedCadence() {
  EnsureCadenceList();
  cadenceList_->library.DeleteSelectedCadence();
}

void frmMain::OpenCadenceEditor(const std::shared_ptr<clsCadence> &cadence) {
  if (!cadence) {
    return;
  }
  CadenceListState &state = *cadenceList_;
  if (state.editor == nullptr) {
    auto *editor = new frmCadenceEditor(state.messageBox, this);
    connect(editor, &frmCadenceEditor::EditorAccept, this,
            [this](const std::shared_ptr<clsCadence> &accepted) { EditorAccept(accepted); });
    connect(editor, &frmCadenceEditor::EditorClose, this, [this] { EditorClose(); });
    if (const WindowPosition *pos = windowPosition(kEditorPosition); pos != nullptr && pos->Width > 0) {
      editor->move(pos->Left / kTwipsPerPixel, pos->Top / kTwipsPerPixel);
      editor->resize(pos->Width / kTwipsPerPixel, pos->Height / kTwipsPerPixel);
    }
    state.editor = editor;
    state.binding.setEditor(editor);
    editor->show();
  } else {
    state.editor->raise();
    state.editor->activateWindow();
    // Opening the cadence already in the editor keeps what is being typed;
    // another one first asks what becomes of unapplied edits.
    if (state.editor->Cadence() == cadence || !state.editor->ResolveUnappliedEdits()) {
      return;
    }
  }
  state.editor->LoadCadence(cadence);
}

void frmMain::EditorAccept(const std::shared_ptr<clsCadence> &oCadence) {
  EnsureCadenceList();
  cadenceList_->library.EditorAccept(oCadence);
}

void frmMain::EditorClose() {
  CadenceListState &state = *cadenceList_;
  if (state.editor != nullptr) {
    if (WindowPosition *pos = windowPosition(kEditorPosition)) {
      const QPoint at = state.editor->pos();
      const QSize size = state.editor->size();
      pos->State = 0;
      pos->Left = at.x() * kTwipsPerPixel;
      pos->Top = at.y() * kTwipsPerPixel;
      pos->Width = std::max(size.width() * kTwipsPerPixel, kMinEditorWidthTwips);
      pos->Height = std::max(size.height() * kTwipsPerPixel, kMinEditorHeightTwips);
    }
  }
  state.editor = nullptr;
  state.binding.setEditor(nullptr);
}

void frmMain::CloseCadenceEditor() {
  if (cadenceList_ && cadenceList_->editor != nullptr) {
    cadenceList_->editor->Unload();
  }
}

} // namespace kv
