// The choice lists of the panels: selecting an entry from code, filling
// them, their 1-based position (0 for none, as settings files store it), and
// selection by instrument code through SelectListCode, so a list the user is
// working in (tag "F") is never changed under them.
#pragma once

#include "app/settings/modMisc.h"
#include "app/utility/ui/qtTextEncoding.h"
#include "controls/controls2/kvComboBox.h"
#include "controls/controls2/kvListBox.h"

#include <QSignalBlocker>
#include <QString>

#include <cmath>
#include <cstdint>
#include <string>

namespace kv::panellists {

// Shows entry `position` (1-based, 0 for none) as the selection without
// running the list's change action, which would send the entry to the
// instrument. For a value the instrument gave or the program chose itself:
// after a read the instrument already holds it, and after a load the panel
// sends the whole block in its own order. Sending back would write stale
// neighbours (an output list changed before its siblings are read pulses the
// other outputs), send a half-typed box with a trigger list, or turn the BNC
// output off after a failed read.
inline void showListEntry(kvComboBox *box, int position) {
  const QSignalBlocker quiet(box);
  box->setListIndex(position);
}

// Selects entry `position` as if the user had picked it: the list's change
// action runs and sends the entry. For a selection that is meant to reach the
// instrument, such as the cadence a settings file names.
inline void chooseListEntry(kvComboBox *box, int position) {
  box->setListIndex(position);
}

class ComboListCode final : public ListCodeControl {
public:
  using Select = void (*)(kvComboBox *, int);
  // `select` is showListEntry or chooseListEntry.
  ComboListCode(kvComboBox *box, Select select) : box_(box), select_(select) {}
  std::string Tag() const override { return instrumentBytes(box_->Tag()); }
  std::int32_t ListCount() const override { return box_->ListBoxCtrl()->ItemCount(); }
  void SelectListPosition(std::int32_t position) override { select_(box_, position); }

private:
  kvComboBox *box_;
  Select select_;
};

// Shows the entry of instrument code `code` unless the list is being worked in.
inline void selectCode(kvComboBox *box, std::int32_t code) {
  if (box == nullptr) {
    return;
  }
  ComboListCode list(box, showListEntry);
  SelectListCode(&list, code);
}

// Selects a 1-based position unless the list is being worked in.
inline void selectPosition(kvComboBox *box, int position) { selectCode(box, position - 1); }

// The selected 1-based position, 0 when nothing is selected.
inline int position(const kvComboBox *box) {
  return box != nullptr && box->ListIndex() > 0 ? box->ListIndex() : 0;
}

// The instrument code of the selection (position - 1), -1 when nothing is selected.
inline std::int32_t code(const kvComboBox *box) { return position(box) - 1; }

inline int count(const kvComboBox *box) { return box == nullptr ? 0 : box->ListBoxCtrl()->ItemCount(); }

template <typename Texts> void add(kvComboBox *box, const Texts &texts) {
  for (const auto &text : texts) {
    box->ListBoxCtrl()->Add(instrumentText(text));
  }
}

inline void clear(kvComboBox *box) {
  showListEntry(box, 0);
  box->ListBoxCtrl()->Clear();
}

// A list position p read from a settings file: code p - 1, rounded halves to
// even, so entry p is selected when it exists and anything else is ignored.
inline void loadPosition(kvComboBox *box, double p) {
  const double code = std::nearbyint(p - 1);
  if (code >= 0 && code < 2147483647.0) {
    selectCode(box, static_cast<std::int32_t>(code));
  }
}

} // namespace kv::panellists
