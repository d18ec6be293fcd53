// The file-dialog service of the tests: the dialogs choose the file the test
// names (or cancel), and every request is kept in order.
#pragma once

#include "app/utility/FileDialogControl.h"
#include "app/utility/cls_BigLib.h"

#include <optional>
#include <string>
#include <vector>

namespace kvtest {

class ScriptedFileDialog : public kv::FileDialogControl {
public:
  kv::FileDialogResult ShowOpen(const kv::FileDialogRequest &request) override { return answer("open", request); }
  kv::FileDialogResult ShowSave(const kv::FileDialogRequest &request) override { return answer("save", request); }

  // The file the dialogs choose; empty: the user cancels.
  std::string path;
  // When set, every dialog answers this as it stands (a failure, say).
  std::optional<kv::FileDialogResult> result;
  std::vector<std::string> asked; // "open" or "save", in order
  std::vector<kv::FileDialogRequest> requests;

private:
  kv::FileDialogResult answer(const char *kind, const kv::FileDialogRequest &request) {
    asked.push_back(kind);
    requests.push_back(request);
    if (result) {
      return *result;
    }
    if (path.empty()) {
      return {};
    }
    return {kv::FileDialogOutcome::Accepted, path, kv::cls_BigLib::File_GetFileName(path), ""};
  }
};

} // namespace kvtest
