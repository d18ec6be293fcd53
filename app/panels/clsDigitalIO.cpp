#include "app/panels/clsDigitalIO.h"

#include "app/panels/PanelLists.h"
#include "app/protocol/InstrumentSession.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/PanelSnapshots.h"
#include "app/registers/DigitalIoDisplay.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"
#include "app/utility/qtTextEncoding.h"

#include <optional>

namespace kv {

namespace lists = panellists;

namespace {

// A gain box shows the instrument's value unless the user is typing in it.
void showGain(SettingBox *box, double gain) {
  if (!box->IsBeingEdited()) {
    box->setText(instrumentText(displayNumberText(gain, "0.000")));
  }
}

void loadGain(SettingBox *box, const SettingsBlockIn &block, const char *key) {
  if (const auto value = block.number(key)) {
    showGain(box, *value);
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
  txtBncOutGain_->setText(QStringLiteral("n/a"));
  txtBncInGain_->setText(QStringLiteral("n/a"));
  UpdateDescriptions();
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
  const std::optional<std::int32_t> out =
      lists::position(cmbBncOut_) > 0 ? std::optional(lists::code(cmbBncOut_)) : std::nullopt;
  const std::optional<std::int32_t> in =
      lists::position(cmbBncIn_) > 0 ? std::optional(lists::code(cmbBncIn_)) : std::nullopt;
  session_.post([=](ApiSystem &api) {
    if (out) {
      SetBncOutputMode(api, DeviceID, *out);
    }
    if (in) {
      SetBncInputMode(api, DeviceID, *in);
    }
  });
  UpdateDescriptions();
}

void clsDigitalIO::UpdateBncGains(std::int32_t DeviceID) {
  const double out = gainOf(txtBncOutGain_), in = gainOf(txtBncInGain_);
  session_.post([=](ApiSystem &api) {
    SetBncOutputGain(api, DeviceID, out);
    SetBncInputGain(api, DeviceID, in);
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
  // The BNC reads' results are not looked at: a failed read leaves the zeroed
  // outputs, which show "Off" and 0.000 until the next good read.
  lists::selectCode(cmbBncOut_, read.bncOutMode);
  showGain(txtBncOutGain_, read.bncOutGain);
  lists::selectCode(cmbBncIn_, read.bncInMode);
  showGain(txtBncInGain_, read.bncInGain);
  UpdateDescriptions();
}

void clsDigitalIO::File_Save(SettingsBlockOut &block) const {
  block.ListPosition("OutA", lists::position(cmbOutA_));
  block.ListPosition("OutB", lists::position(cmbOutB_));
  block.ListPosition("OutC", lists::position(cmbOutC_));
  block.ListPosition("InAstart", lists::position(cmbInAstart_));
  block.ListPosition("InAstop", lists::position(cmbInAstop_));
  block.ListPosition("InBstart", lists::position(cmbInBstart_));
  block.ListPosition("InBstop", lists::position(cmbInBstop_));
  block.ListPosition("BncOutMode", lists::position(cmbBncOut_));
  block.Decimal("BncOutGain", txtBncOutGain_->text().toStdString());
  block.ListPosition("BncInMode", lists::position(cmbBncIn_));
  block.Decimal("BncInGain", txtBncInGain_->text().toStdString());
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
