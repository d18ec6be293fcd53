// The main window's side of the cadence library: the cadence list
// (cmbSettings(4)) and its Edit and Delete buttons show the library, the open
// cadence editor is asked for unapplied edits, questions and warnings go to
// the program's message boxes, and the selected cadence goes to the generator.
#pragma once

#include "app/cadence/CadenceLibrary.h"
#include "app/utility/BigLibMessageBox.h"

#include <QPointer>

#include <cstdint>
#include <functional>

namespace kv {

class clsGenerator;
class frmCadenceEditor;
class kvComboBox;
class kvCommandButton;

// A message box that asks for the box in use at each call, so that replacing
// the program's box (tests, automation) reaches every window that holds this one.
class ForwardingMessageBox final : public BigLibMessageBox {
public:
  explicit ForwardingMessageBox(std::function<BigLibMessageBox &()> target) : target_(std::move(target)) {}
  MsgBoxAnswer show(MsgBoxIcon icon, MsgBoxButtons buttons, const std::string &title,
                    const std::string &text) override {
    return target_().show(icon, buttons, title, text);
  }

private:
  std::function<BigLibMessageBox &()> target_;
};

class CadenceListBinding final : public CadenceLibraryHost {
public:
  struct Controls {
    kvComboBox *list = nullptr;
    kvCommandButton *edit = nullptr;
    kvCommandButton *remove = nullptr;
  };

  CadenceListBinding(Controls controls, clsGenerator &generator, BigLibMessageBox &messageBox,
                     std::function<std::int32_t()> deviceId);

  // The library needs its host at construction; the binding needs the library
  // to follow its selection. Called once, right after both exist.
  void setLibrary(const CadenceLibrary *library) { library_ = library; }
  void setEditor(frmCadenceEditor *editor);

  void ListCleared() override;
  void ListEntryInserted(int entry, const CadenceListEntry &item) override;
  void ListEntryRemoved(int entry) override;
  void ListEntrySelected(int entry) override;
  void CadenceButtonsEnabled(bool enabled) override;
  bool CheckForChanges(clsCadence &cadence) override;
  void ShowWarning(const std::string &title, const std::string &text) override;
  bool Confirm(const std::string &title, const std::string &text) override;
  void LoadSequence(const std::string &sequencerText) override;

private:
  void showSelection(int entry);

  Controls controls_;
  clsGenerator &generator_;
  BigLibMessageBox &messageBox_;
  std::function<std::int32_t()> deviceId_;
  const CadenceLibrary *library_ = nullptr;
  QPointer<frmCadenceEditor> editor_;
};

} // namespace kv

namespace kv {

// Everything the main window keeps for its cadence list: built once, freed with the window.
struct CadenceListState {
  CadenceListState(CadenceListBinding::Controls controls, clsGenerator &generator,
                   std::function<BigLibMessageBox &()> messageBoxInUse, std::function<std::int32_t()> deviceId)
      : messageBox(std::move(messageBoxInUse)), binding(controls, generator, messageBox, std::move(deviceId)),
        library(&binding) {
    binding.setLibrary(&library);
  }

  ForwardingMessageBox messageBox;
  CadenceListBinding binding;
  CadenceLibrary library;
  QPointer<frmCadenceEditor> editor;
};

} // namespace kv
