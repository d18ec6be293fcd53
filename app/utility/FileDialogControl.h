// The file dialog object the utility library's dialog members drive. The
// program supplies one built on the desktop's file dialog; tests supply a fake.
#pragma once

#include <string>

namespace kv {

struct FileDialogRequest {
  std::string DialogTitle;
  std::string FileName;
  // Pairs of description and patterns separated by "|":
  // "Settings (*.dat)|*.dat|All Files (*.*)|*.*".
  std::string Filter;
  std::string InitDir;
};

enum class FileDialogOutcome { Accepted, Cancelled, Failed };

struct FileDialogResult {
  FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
  std::string FileName;  // full path of the chosen file
  std::string FileTitle; // its name without the folder
  std::string failure;   // description when Failed
};

class FileDialogControl {
public:
  virtual ~FileDialogControl() = default;
  // Shows the dialog modally. It never asks about overwriting by itself.
  virtual FileDialogResult ShowOpen(const FileDialogRequest &request) = 0;
  virtual FileDialogResult ShowSave(const FileDialogRequest &request) = 0;
};

} // namespace kv
