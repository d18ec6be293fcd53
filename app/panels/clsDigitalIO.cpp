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

void loadGain(SettingBox *box, const SettingsBlockIn &block, const char *key) {
  if (const auto value = block.number(key)) {
    ShowUnlessEdited(box, *value, "0.000");
  }
}

double gainOf(const SettingBox *box) { return TextToDouble(instrumentBytes(box->text())); }

} // namespace

clsDigitalIO::clsDigitalIO(InstrumentSession &session, QObject *parent) : QObject(parent), session_(session) {}

void clsDigitalIO::Init(kvComboBox *cmbOutA, kvComboBox *cmbOutB, kvComboBox *cmbOutC, kvComboBox *cmbInAstart,
                        kvComboBox *cmbInAstop, kvLabel *labInA, kvComboBox *cmbInBstart, kvComboBox *cmbInBstop,
                        kvLabel *labInB) {
  cmbOutA_ = cmbOutA;
  cmbOutB_ = cmbOutB;
  cmbOutC_ = cmbOutC;
  cmbInAstart_ = cmbInAstart;
  cmbInAstop_ = cmbInAstop;
  labInA_ = labInA;
  cmbInBstart_ = cmbInBstart;
  cmbInBstop_ = cmbInBstop;
  labInB_ = labInB;
  lists::add(cmbOutA_, kDigitalOutputAChoices);
  lists::add(cmbOutB_, kDigitalOutputBChoices);
  lists::add(cmbOutC_, kDigitalOutputCChoices);
  for (kvComboBox *edges : {cmbInAstart_, cmbInAstop_, cmbInBstart_, cmbInBstop_}) {
    lists::add(edges, kDigitalInputEdgeChoices);
  }
}

void clsDigitalIO::Init_BNC(kvComboBox *cmbBncOut, SettingBox *txtBncOutGain, kvLabel *labBncOutInfo,
                            kvComboBox *cmbBncIn, SettingBox *txtBncInGain, kvLabel *labBncInInfo) {
  cmbBncOut_ = cmbBncOut;
  txtBncOutGain_ = txtBncOutGain;
  labBncOutInfo_ = labBncOutInfo;
  cmbBncIn_ = cmbBncIn;
  txtBncInGain_ = txtBncInGain;
  labBncInInfo_ = labBncInInfo;
  lists::clear(cmbBncOut_);
  lists::add(cmbBncOut_, kBncOutputModes);
  lists::clear(cmbBncIn_);
  lists::add(cmbBncIn_, kBncInputModes);
  txtBncOutGain_->setText(SettingBox::NotReadText());
  txtBncInGain_->setText(SettingBox::NotReadText());
  bncOut_ = {};
  bncIn_ = {};
  // Text the user types is theirs, even where it spells a failed read's 0.000.
  connect(txtBncOutGain_, &QLineEdit::textEdited, this, [this] { bncOut_.placeholderGain = false; });
  connect(txtBncInGain_, &QLineEdit::textEdited, this, [this] { bncIn_.placeholderGain = false; });
  UpdateDescriptions();
}

bool clsDigitalIO::ModeKnown(const kvComboBox *list, const BncRow &row) {
  const int p = lists::position(list);
  return p > 0 && p != row.placeholderPosition;
}

bool clsDigitalIO::GainKnown(const SettingBox *box, const BncRow &row) {
  return box->ShowsValue() && !row.placeholderGain;
}

void clsDigitalIO::UpdateDigitalOutputs(std::int32_t DeviceID) {
  const std::int32_t a = lists::code(cmbOutA_);
  const std::int32_t b = lists::code(cmbOutB_);
  const std::int32_t c = lists::code(cmbOutC_);
  if (a < 0 || b < 0 || c < 0) {
    return; // not yet known: a list without a selection has no code to send
  }
  session_.post([=](ApiSystem &api) { SetDigitalOutputs(api, DeviceID, a, b, c); });
}

void clsDigitalIO::UpdateDigitalInputs(std::int32_t DeviceID, bool IsInputA) {
  const std::int32_t start = lists::code(IsInputA ? cmbInAstart_ : cmbInBstart_);
  const std::int32_t stop = lists::code(IsInputA ? cmbInAstop_ : cmbInBstop_);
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
  const std::optional<std::int32_t> out = chosen(cmbBncOut_, bncOut_);
  const std::optional<std::int32_t> in = chosen(cmbBncIn_, bncIn_);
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

void clsDigitalIO::UpdateBncGains(std::int32_t DeviceID) {
  const auto gain = [](const SettingBox *box, const BncRow &row) {
    return GainKnown(box, row) ? std::optional(gainOf(box)) : std::nullopt;
  };
  const std::optional<double> out = gain(txtBncOutGain_, bncOut_), in = gain(txtBncInGain_, bncIn_);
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
  InstrumentSession::Hold hold(session_);
  ShowRefresh(ReadDigitalIO(hold.api(), DeviceID, IsSettingsUpdate));
}

void clsDigitalIO::ShowRefresh(const DigitalIoSnapshot &read) {
  if (read.inputA.read) {
    labInA_->setText(instrumentText(PinStateText(read.inputA.pin)));
    lists::selectCode(cmbInAstart_, read.inputA.start);
    lists::selectCode(cmbInAstop_, read.inputA.stop);
  }
  if (read.inputB.read) {
    labInB_->setText(instrumentText(PinStateText(read.inputB.pin)));
    lists::selectCode(cmbInBstart_, read.inputB.start);
    lists::selectCode(cmbInBstop_, read.inputB.stop);
  }
  if (!read.settings) {
    return;
  }
  if (read.outputsRead) {
    lists::selectCode(cmbOutA_, read.outputs[0]);
    lists::selectCode(cmbOutB_, read.outputs[1]);
    lists::selectCode(cmbOutC_, read.outputs[2]);
  }
  ShowBncRow(read.bncOutRead, read.bncOutMode, read.bncOutGain, cmbBncOut_, txtBncOutGain_, bncOut_);
  ShowBncRow(read.bncInRead, read.bncInMode, read.bncInGain, cmbBncIn_, txtBncInGain_, bncIn_);
  UpdateDescriptions();
}

void clsDigitalIO::ShowBncRow(bool read, std::int32_t mode, double gain, kvComboBox *list, SettingBox *box,
                              BncRow &row) {
  // A failed read leaves the zeroed values, which show "Off" and 0.000 until
  // the next good read; the row remembers that they stand for nothing.
  if (read) {
    row = {};
  } else {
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

void clsDigitalIO::File_Save(SettingsBlockOut &block) const {
  block.ListPosition("OutA", lists::position(cmbOutA_));
  block.ListPosition("OutB", lists::position(cmbOutB_));
  block.ListPosition("OutC", lists::position(cmbOutC_));
  block.ListPosition("InAstart", lists::position(cmbInAstart_));
  block.ListPosition("InAstop", lists::position(cmbInAstop_));
  block.ListPosition("InBstart", lists::position(cmbInBstart_));
  block.ListPosition("InBstop", lists::position(cmbInBstop_));
  // A BNC value the instrument never gave stays out of the file, so a load
  // leaves that control as it is.
  const auto bnc = [&block](const char *modeKey, const kvComboBox *list, const char *gainKey,
                            const SettingBox *box, const BncRow &row) {
    if (ModeKnown(list, row)) {
      block.ListPosition(modeKey, lists::position(list));
    }
    if (GainKnown(box, row)) {
      block.Decimal(gainKey, instrumentBytes(box->text()));
    }
  };
  bnc("BncOutMode", cmbBncOut_, "BncOutGain", txtBncOutGain_, bncOut_);
  bnc("BncInMode", cmbBncIn_, "BncInGain", txtBncInGain_, bncIn_);
}

void clsDigitalIO::File_Load(std::int32_t DeviceID, const SettingsBlockIn &block) {
  const std::pair<const char *, kvComboBox *> listKeys[] = {
      {"OutA", cmbOutA_},         {"OutB", cmbOutB_},       {"OutC", cmbOutC_},
      {"InAstart", cmbInAstart_}, {"InAstop", cmbInAstop_}, {"InBstart", cmbInBstart_},
      {"InBstop", cmbInBstop_},   {"BncOutMode", cmbBncOut_}, {"BncInMode", cmbBncIn_}};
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
  loaded("BncOutMode", "BncOutGain", cmbBncOut_, txtBncOutGain_, bncOut_);
  loaded("BncInMode", "BncInGain", cmbBncIn_, txtBncInGain_, bncIn_);
  loadGain(txtBncOutGain_, block, "BncOutGain");
  loadGain(txtBncInGain_, block, "BncInGain");
  UpdateDigitalOutputs(DeviceID);
  UpdateDigitalInputs(DeviceID, true);
  UpdateDigitalInputs(DeviceID, false);
  UpdateBncMode(DeviceID);
  UpdateBncGains(DeviceID);
}

void clsDigitalIO::UpdateDescriptions() {
  labBncOutInfo_->setText(instrumentText(BncOutputDescription(lists::position(cmbBncOut_))));
  labBncInInfo_->setText(instrumentText(BncInputDescription(lists::position(cmbBncIn_))));
}

} // namespace kv
