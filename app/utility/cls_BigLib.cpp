#include "app/utility/cls_BigLib.h"

#include <cstdlib>

namespace kv {

std::string FormatLibraryError(std::string_view routine, std::string_view detail,
                               std::string_view description, int number) {
  std::string text = "Error:  cls_BigLib.";
  text += routine;
  text += '(';
  text += detail;
  text += "):  ";
  text += description;
  text += " [";
  text += std::to_string(number);
  text += ']';
  return text;
}

// Ends at once, running no exit handlers (std::quick_exit would do the same,
// but Windows' C library has none).
cls_BigLib::cls_BigLib(const Clock &clock)
    : clock_(clock), programEnd_([] { std::_Exit(EXIT_FAILURE); }) {}

MsgBoxAnswer cls_BigLib::ask(MsgBoxIcon icon, MsgBoxButtons buttons, const std::string &title,
                             const std::string &text, MsgBoxAnswer unattended) {
  if (messageBox_ == nullptr) {
    return unattended;
  }
  return messageBox_->show(icon, buttons, title, text);
}

void cls_BigLib::endProgram() {
  if (programEnd_) {
    programEnd_();
  }
}

} // namespace kv
