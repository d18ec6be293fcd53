// The message-box service of the tests: every box is recorded instead of
// shown, and answered as the test says.
#pragma once

#include "app/utility/BigLibMessageBox.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvtest {

class RecordingMessageBox : public kv::BigLibMessageBox {
public:
  struct Shown {
    kv::MsgBoxIcon icon;
    kv::MsgBoxButtons buttons;
    std::string title;
    std::string text;
  };

  // Answers from `answers` while it holds any, then with `answer` when set,
  // else as a user who agrees would: Yes to a question, OK to anything else.
  kv::MsgBoxAnswer show(kv::MsgBoxIcon icon, kv::MsgBoxButtons buttons, const std::string &title,
                        const std::string &text) override {
    shown.push_back({icon, buttons, title, text});
    if (whileShown) {
      whileShown();
    }
    if (!answers.empty()) {
      const kv::MsgBoxAnswer next = answers.front();
      answers.pop_front();
      return next;
    }
    if (answer) {
      return *answer;
    }
    return buttons == kv::MsgBoxButtons::YesNo || buttons == kv::MsgBoxButtons::YesNoCancel ? kv::MsgBoxAnswer::Yes
                                                                                        : kv::MsgBoxAnswer::Ok;
  }

  std::vector<Shown> shown;
  std::deque<kv::MsgBoxAnswer> answers;
  std::optional<kv::MsgBoxAnswer> answer;
  // Runs while a box is up, as the event loop of a modal box would.
  std::function<void()> whileShown;
};

using ShownBox = RecordingMessageBox::Shown;

} // namespace kvtest
