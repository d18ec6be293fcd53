// The message boxes of the utility library behind one small interface, so the
// library stays free of any window system: the program supplies real boxes,
// tests supply a recorder, and without one nothing is shown.
#pragma once

#include <string>

namespace kv {

enum class MsgBoxIcon { None, Information, Warning, Critical, Question };
enum class MsgBoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgBoxAnswer { Ok, Cancel, Yes, No };

class BigLibMessageBox {
public:
  virtual ~BigLibMessageBox() = default;
  // Shows a modal box and returns the button chosen. Line breaks in `text` are
  // CR LF. An empty title means the program's own title.
  virtual MsgBoxAnswer show(MsgBoxIcon icon, MsgBoxButtons buttons, const std::string &title,
                            const std::string &text) = 0;
};

} // namespace kv
