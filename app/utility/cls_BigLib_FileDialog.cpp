// File_DialogOpen / File_DialogSave: the open and save dialogs on the file
// dialog object the program hands over with File_Dialog_SetCmControl.
#include "app/utility/cls_BigLib.h"

#include <filesystem>

namespace kv {

bool cls_BigLib::dialogCommon(bool save, std::string_view InitDir, std::string &FileName,
                              std::string &FileTitle, std::string_view Filter, std::string_view DialogTitle,
                              bool CheckExistsAndOverWrite) {
  const char *routine = save ? "File_DialogSave" : "File_DialogOpen";
  FileDialogResult result;
  // Without a dialog object the call is treated as a failed dialog, so the user still gets the
  // error box and empty outputs.
  if (dialog_ == nullptr) {
    result.outcome = FileDialogOutcome::Failed;
    result.failure = "No file dialog has been set.";
  } else {
    FileDialogRequest request;
    request.DialogTitle = std::string(DialogTitle);
    request.FileName = FileName;
    // An empty filter becomes one that shows all files.
    request.Filter = Filter.empty() ? std::string("All Files (*.*)|*.*") : std::string(Filter);
    request.InitDir = std::string(InitDir);
    result = save ? dialog_->ShowSave(request) : dialog_->ShowOpen(request);
  }
  // Cancel and failure both clear FileName and FileTitle; only failure shows a box.
  if (result.outcome != FileDialogOutcome::Accepted) {
    FileName.clear();
    FileTitle.clear();
    if (result.outcome == FileDialogOutcome::Failed) {
      ask(MsgBoxIcon::None, MsgBoxButtons::Ok, std::string(),
          std::string("Unexpected error:  ") + routine + "(): " + result.failure, MsgBoxAnswer::Ok);
    }
    return false;
  }
  FileName = result.FileName;
  FileTitle = result.FileTitle;
  if (save && CheckExistsAndOverWrite) {
    std::error_code ec;
    // An error while checking counts as the file not existing, so no question is asked.
    if (std::filesystem::exists(FileName, ec)) {
      const std::string text =
          "The file:  " + FileName + "  already exists.\r\n\r\nDo you wish to write over this file?";
      // Unattended the answer is No, so without a message box an existing file is never
      // overwritten; FileName keeps the chosen name even then.
      if (ask(MsgBoxIcon::Question, MsgBoxButtons::YesNo, "File Exists", text, MsgBoxAnswer::No) ==
          MsgBoxAnswer::No) {
        return false;
      }
    }
  }
  return true;
}

// Both public calls only forward to dialogCommon; open passes false for the overwrite check.
bool cls_BigLib::File_DialogOpen(std::string_view InitDir, std::string &FileName, std::string &FileTitle,
                                 std::string_view Filter, std::string_view DialogTitle) {
  return dialogCommon(false, InitDir, FileName, FileTitle, Filter, DialogTitle, false);
}

bool cls_BigLib::File_DialogSave(std::string_view InitDir, std::string &FileName, std::string &FileTitle,
                                 std::string_view Filter, std::string_view DialogTitle,
                                 bool CheckExistsAndOverWrite) {
  return dialogCommon(true, InitDir, FileName, FileTitle, Filter, DialogTitle, CheckExistsAndOverWrite);
}

} // namespace kv
