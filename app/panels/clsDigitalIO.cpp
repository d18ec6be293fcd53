#include "app/panels/clsDigitalIO.h"

#include "app/panels/PanelLists.h"
#include "app/protocol/InstrumentSession.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/PanelSnapshots.h"
#include "app/registers/DigitalIoDisplay.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <optional>

namespace kv {

namespace lists = panellists;

namespace {

// An absent key, or a box the user is typing in, leaves the box as it is.
void loadGain(SettingBox *box, const SettingsBlockIn &block, const char *key) {
  if (const auto value = block.number(key)) {
    ShowUnlessEdited(box, *value, "0.000");
  }
}

// Reached only through GainKnown, so a box showing "n/a" is never parsed here.
double gainOf(const SettingBox *box) { return TextToDouble(instrumentBytes(box->text())); }

} // namespace

clsDigitalIO::clsDigitalIO(InstrumentSession &session, QObject *parent) : QObject(parent), session_(session) {}

void clsDigitalIO::Init(const Controls &controls) {
  controls_ = controls;
  lists::add(controls_.cmbOutA, kDigitalOutputAChoices);
  lists::add(controls_.cmbOutB, kDigitalOutputBChoices);
  lists::add(controls_.cmbOutC, kDigitalOutputCChoices);
  for (kvComboBox *edges :
       {controls_.cmbInAstart, controls_.cmbInAstop, controls_.cmbInBstart, controls_.cmbInBstop}) {
    lists::add(edges, kDigitalInputEdgeChoices);
  }
}

// The lists are cleared first, so unlike Init this can run again without duplicating choices.
void clsDigitalIO::Init_BNC(const BncControls &controls) {
  bncControls_ = controls;
  lists::clear(bncControls_.cmbBncOut);
  lists::add(bncControls_.cmbBncOut, kBncOutputModes);
  lists::clear(bncControls_.cmbBncIn);
  lists::add(bncControls_.cmbBncIn, kBncInputModes);
  bncControls_.txtBncOutGain->setText(SettingBox::NotReadText());
  bncControls_.txtBncInGain->setText(SettingBox::NotReadText());
  bncOut_ = {};
  bncIn_ = {};
  // Text the user types is theirs, even where it spells a failed read's 0.000.
  connect(bncControls_.txtBncOutGain, &QLineEdit::textEdited, this,
          [this] { bncOut_.placeholderGain = false; });
  connect(bncControls_.txtBncInGain, &QLineEdit::textEdited, this,
          [this] { bncIn_.placeholderGain = false; });
  UpdateDescriptions();
}

// A mode is known when something is selected (position above 0) and that position is not the one a
// failed read chose. Example: after a failed read, placeholderPosition is 1 and the list shows
// position 1, so the mode is unknown; once the user picks 3, it is known.
bool clsDigitalIO::ModeKnown(const kvComboBox *list, const BncRow &row) {
  const int p = lists::position(list);
  return p > 0 && p != row.placeholderPosition;
}

// A gain is known when the box holds a value and that value is not a failed read's 0.000.
bool clsDigitalIO::GainKnown(const SettingBox *box, const BncRow &row) {
  return box->ShowsValue() && !row.placeholderGain;
}

void clsDigitalIO::UpdateDigitalOutputs(std::int32_t DeviceID) {
  const std::int32_t a = lists::code(controls_.cmbOutA);
  const std::int32_t b = lists::code(controls_.cmbOutB);
  const std::int32_t c = lists::code(controls_.cmbOutC);
  // lists::code is negative for a list with no selection, and one missing output holds back all
  // three.
  if (a < 0 || b < 0 || c < 0) {
    return; // not yet known: a list without a selection has no code to send
  }
  session_.post([=](ApiSystem &api) { SetDigitalOutputs(api, DeviceID, a, b, c); });
}

// IsInputA picks both the pair of lists and the setter, and it is captured by value into the job.
void clsDigitalIO::UpdateDigitalInputs(std::int32_t DeviceID, bool IsInputA) {
  const std::int32_t start = lists::code(IsInputA ? controls_.cmbInAstart : controls_.cmbInBstart);
  const std::int32_t stop = lists::code(IsInputA ? controls_.cmbInAstop : controls_.cmbInBstop);
  if (start < 0 || stop < 0) {
    return;
  }
  session_.post([=](ApiSystem &api) {
    if (IsInputA) {
      SetDigitalInputA(api, DeviceID, start, stop);
    } else {
      SetDigitalInputB(api, DeviceID, start, stop);
    }
  });
}

void clsDigitalIO::UpdateBncMode(std::int32_t DeviceID) {
  const auto chosen = [](const kvComboBox *list, BncRow &row) -> std::optional<std::int32_t> {
    if (!ModeKnown(list, row)) {
      return std::nullopt;
    }
    row.placeholderPosition = 0; // the user moved away from it: any later choice is theirs
    return lists::code(list);
  };
  const std::optional<std::int32_t> out = chosen(bncControls_.cmbBncOut, bncOut_);
  const std::optional<std::int32_t> in = chosen(bncControls_.cmbBncIn, bncIn_);
  // A job is posted only if at least one mode is known, but the descriptions are refreshed either
  // way.
  if (out || in) {
    session_.post([=](ApiSystem &api) {
      if (out) {
        SetBncOutputMode(api, DeviceID, *out);
      }
      if (in) {
        SetBncInputMode(api, DeviceID, *in);
      }
    });
  }
  UpdateDescriptions();
}

// The rows are independent: an unknown output gain does not stop a known input gain from being
// sent.
void clsDigitalIO::UpdateBncGains(std::int32_t DeviceID) {
  const auto gain = [](const SettingBox *box, const BncRow &row) {
    return GainKnown(box, row) ? std::optional(gainOf(box)) : std::nullopt;
  };
  const std::optional<double> out = gain(bncControls_.txtBncOutGain, bncOut_),
                              in = gain(bncControls_.txtBncInGain, bncIn_);
  if (!out && !in) {
    return;
  }
  session_.post([=](ApiSystem &api) {
    if (out) {
      SetBncOutputGain(api, DeviceID, *out);
    }
    if (in) {
      SetBncInputGain(api, DeviceID, *in);
    }
  });
}

void clsDigitalIO::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate) {
  // Reads and shows on the calling thread while the session is held.
  InstrumentSession::Hold hold(session_);
  ShowRefresh(ReadDigitalIO(hold.api(), DeviceID, IsSettingsUpdate));
}

void clsDigitalIO::ShowRefresh(const DigitalIoSnapshot &read) {
  // The pin states and edges of each input are shown whenever that input's read succeeded, on
  // every refresh.
  if (read.inputA.read) {
    controls_.labInA->setText(instrumentText(PinStateText(read.inputA.pin)));
    lists::selectCode(controls_.cmbInAstart, read.inputA.start);
    lists::selectCode(controls_.cmbInAstop, read.inputA.stop);
  }
  if (read.inputB.read) {
    controls_.labInB->setText(instrumentText(PinStateText(read.inputB.pin)));
    lists::selectCode(controls_.cmbInBstart, read.inputB.start);
    lists::selectCode(controls_.cmbInBstop, read.inputB.stop);
  }
  // Outputs and BNC rows come only with the settings part.
  if (!read.settings) {
    return;
  }
  if (read.outputsRead) {
    // outputs[0] to [2] go to lists A to C.
    lists::selectCode(controls_.cmbOutA, read.outputs[0]);
    lists::selectCode(controls_.cmbOutB, read.outputs[1]);
    lists::selectCode(controls_.cmbOutC, read.outputs[2]);
  }
  ShowBncRow(read.bncOutRead, read.bncOutMode, read.bncOutGain, bncControls_.cmbBncOut,
             bncControls_.txtBncOutGain, bncOut_);
  ShowBncRow(read.bncInRead, read.bncInMode, read.bncInGain, bncControls_.cmbBncIn, bncControls_.txtBncInGain,
             bncIn_);
  UpdateDescriptions();
}

// The mode and gain are shown whether the read succeeded or not; only the row's marks differ.
void clsDigitalIO::ShowBncRow(bool read, std::int32_t mode, double gain, kvComboBox *list, SettingBox *box,
                              BncRow &row) {
  // A failed read leaves the zeroed values, which show "Off" and 0.000 until
  // the next good read; the row remembers that they stand for nothing.
  if (read) {
    // A good read clears both marks, so what is now shown counts as known.
    row = {};
  } else {
    // A list whose Tag is "F", or a box being edited, is not marked, so the user's choice there
    // stays a value.
    if (list->Tag() != QLatin1String("F")) {
      row.placeholderPosition = 1;
    }
    if (!box->IsBeingEdited()) {
      row.placeholderGain = true;
    }
  }
  lists::selectCode(list, mode);
  ShowUnlessEdited(box, gain, "0.000");
}

// The seven digital lists are always written, even at position 0.
void clsDigitalIO::File_Save(SettingsBlockOut &block) const {
  block.ListPosition("OutA", lists::position(controls_.cmbOutA));
  block.ListPosition("OutB", lists::position(controls_.cmbOutB));
  block.ListPosition("OutC", lists::position(controls_.cmbOutC));
  block.ListPosition("InAstart", lists::position(controls_.cmbInAstart));
  block.ListPosition("InAstop", lists::position(controls_.cmbInAstop));
  block.ListPosition("InBstart", lists::position(controls_.cmbInBstart));
  block.ListPosition("InBstop", lists::position(controls_.cmbInBstop));
  // A BNC value the instrument never gave stays out of the file, so a load
  // leaves that control as it is.
  const auto bnc = [&block](const char *modeKey, const kvComboBox *list, const char *gainKey,
                            const SettingBox *box, const BncRow &row) {
    // Uses the same tests as UpdateBncMode and UpdateBncGains, so a value that is not sent is also
    // not saved.
    if (ModeKnown(list, row)) {
      block.ListPosition(modeKey, lists::position(list));
    }
    if (GainKnown(box, row)) {
      block.Decimal(gainKey, instrumentBytes(box->text()));
    }
  };
  bnc("BncOutMode", bncControls_.cmbBncOut, "BncOutGain", bncControls_.txtBncOutGain, bncOut_);
  bnc("BncInMode", bncControls_.cmbBncIn, "BncInGain", bncControls_.txtBncInGain, bncIn_);
}

void clsDigitalIO::File_Load(std::int32_t DeviceID, const SettingsBlockIn &block) {
  // The BNC mode lists are loaded in the same loop as the digital ones, by list position.
  const std::pair<const char *, kvComboBox *> listKeys[] = {
      {"OutA", controls_.cmbOutA},         {"OutB", controls_.cmbOutB},
      {"OutC", controls_.cmbOutC},         {"InAstart", controls_.cmbInAstart},
      {"InAstop", controls_.cmbInAstop},   {"InBstart", controls_.cmbInBstart},
      {"InBstop", controls_.cmbInBstop},   {"BncOutMode", bncControls_.cmbBncOut},
      {"BncInMode", bncControls_.cmbBncIn}};
  for (const auto &[key, list] : listKeys) {
    if (const auto p = block.number(key)) {
      lists::loadPosition(list, *p);
    }
  }
  // What the file set is a value again.
  const auto loaded = [&block](const char *modeKey, const char *gainKey, const kvComboBox *list,
                               const SettingBox *box, BncRow &row) {
    if (block.number(modeKey) && list->Tag() != QLatin1String("F")) {
      row.placeholderPosition = 0;
    }
    if (block.number(gainKey) && !box->IsBeingEdited()) {
      row.placeholderGain = false;
    }
  };
  loaded("BncOutMode", "BncOutGain", bncControls_.cmbBncOut, bncControls_.txtBncOutGain, bncOut_);
  loaded("BncInMode", "BncInGain", bncControls_.cmbBncIn, bncControls_.txtBncInGain, bncIn_);
  loadGain(bncControls_.txtBncOutGain, block, "BncOutGain");
  loadGain(bncControls_.txtBncInGain, block, "BncInGain");
  // Sent in this order, and each send still skips whatever remains unknown.
  UpdateDigitalOutputs(DeviceID);
  UpdateDigitalInputs(DeviceID, true);
  UpdateDigitalInputs(DeviceID, false);
  UpdateBncMode(DeviceID);
  UpdateBncGains(DeviceID);
}

// The descriptions are chosen by list position, not by code, and position 0 (nothing selected) is
// passed as well.
void clsDigitalIO::UpdateDescriptions() {
  bncControls_.labBncOutInfo->setText(
      instrumentText(BncOutputDescription(lists::position(bncControls_.cmbBncOut))));
  bncControls_.labBncInInfo->setText(
      instrumentText(BncInputDescription(lists::position(bncControls_.cmbBncIn))));
}

} // namespace kv
