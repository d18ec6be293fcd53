// The cadence editor: a small non-modal tool window in which the user writes
// one cadence's script. It edits the cadence object itself, offers a list of
// the script commands with their explanations, compiles on "Apply" and points
// at the line of an error, and tells its owner when a cadence compiled
// (EditorAccept) and when the window closes (EditorClose).
#pragma once

#include "app/cadence/clsCadence.h"

#include <QWidget>

#include <memory>

class QStatusBar;

namespace kv {

class BigLibMessageBox;
class CadenceScriptEdit;
class kvCommandButton;
class kvListBox;

class frmCadenceEditor : public QWidget {
  Q_OBJECT
public:
  // Design size in twips, and the smallest client area the layout works with.
  static constexpr int kDesignWidthTwips = 8010;
  static constexpr int kDesignHeightTwips = 4515;
  static constexpr int kTwipsPerPixel = 15;

  // Warnings go to `messageBox`; `owner` owns the window (it stays above it).
  explicit frmCadenceEditor(BigLibMessageBox &messageBox, QWidget *owner = nullptr);
  ~frmCadenceEditor() override;

  // Edits `oCadenceToLoad` from now on: its name in the title, its script in
  // the editor with the caret at the end.
  void LoadCadence(std::shared_ptr<clsCadence> oCadenceToLoad);
  // Unapplied edits of `oCadenceToCompareAgainst` (when it is the cadence
  // being edited) are stored into its Source, which marks it dirty; true then.
  bool CheckForChanges(clsCadence &oCadenceToCompareAgainst);
  // "Apply": stores the edits, compiles a dirty cadence, and either raises
  // EditorAccept or reports the error and selects its line. False when the
  // script did not compile.
  bool ApplyChanges(bool reportErrors = true);

  // The editor holds what "Apply" has not taken: text that differs from the
  // cadence's script, or a script that failed to compile since it was loaded.
  bool HasUnappliedEdits() const;
  // Before the editor leaves its cadence: with unapplied edits, asks whether
  // to apply them, discard them (back to the script last applied) or stay.
  // True when it may go on (nothing to ask, applied, or discarded); false
  // when the user stays or the apply failed.
  bool ResolveUnappliedEdits();
  // Closes without asking: the program itself closes the editor (exit, or a
  // settings file that replaces the cadences).
  void Unload();

  const std::shared_ptr<clsCadence> &Cadence() const { return cadence_; }
  // The script as it stands in the editor, in the cadence's own form (Latin-1, CR LF).
  std::string EditorScript() const;

  // The controls, by their documented names.
  CadenceScriptEdit *rtbEditor = nullptr;
  kvListBox *lstHelp = nullptr;
  QStatusBar *statusBar = nullptr;
  kvCommandButton *cmdCheck = nullptr;
  kvCommandButton *cmdClose = nullptr;

signals:
  void EditorAccept(std::shared_ptr<kv::clsCadence> oCadence);
  void EditorClose();

protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void Form_Load();
  void FillHelpList();
  void lstHelp_Click(const QString &text, const QString &tag);
  void Form_Resize();
  void ShowError();

  BigLibMessageBox &messageBox_;
  std::shared_ptr<clsCadence> cadence_;
  // The script as last loaded or compiled by "Apply": what discarding returns to.
  std::string appliedSource_;
  bool closed_ = false;
  bool unloading_ = false;
};

} // namespace kv
