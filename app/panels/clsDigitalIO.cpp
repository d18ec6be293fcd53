#include "app/panels/clsDigitalIO.h"

#include "app/panels/PanelLists.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/DigitalIoDisplay.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"

namespace kv {

namespace lists = panellists;

namespace {

// A gain box shows the instrument's value unless the user is typing in it.
void showGain(SettingBox *box, double gain) {
  if (!box->IsBeingEdited()) {
    box->setText(QString::fromStdString(displayNumberText(gain, "0.000")));
  }
}

void loadGain(SettingBox *box, const SettingsBlockIn &block, const char *key) {
  if (const auto value = block.number(key)) {
    showGain(box, *value);
  }
}

double gainOf(const SettingBox *box) { return TextToDouble(box->text().toStdString()); }

} // namespace

clsDigitalIO::clsDigitalIO(ApiSystem &api, QObject *parent) : QObject(parent), api_(api) {}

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
  SetDigitalOutputs(api_, DeviceID, a, b, c);
}

void clsDigitalIO::UpdateDigitalInputs(std::int32_t DeviceID, bool IsInputA) {
  const std::int32_t start = lists::code(IsInputA ? cmbInAstart_ : cmbInBstart_);
  const std::int32_t stop = lists::code(IsInputA ? cmbInAstop_ : cmbInBstop_);
  if (start < 0 || stop < 0) {
    return;
  }
  if (IsInputA) {
    SetDigitalInputA(api_, DeviceID, start, stop);
  } else {
    SetDigitalInputB(api_, DeviceID, start, stop);
  }
}

void clsDigitalIO::UpdateBncMode(std::int32_t DeviceID) {
  if (lists::position(cmbBncOut_) > 0) {
    SetBncOutputMode(api_, DeviceID, lists::code(cmbBncOut_));
  }
  if (lists::position(cmbBncIn_) > 0) {
    SetBncInputMode(api_, DeviceID, lists::code(cmbBncIn_));
  }
  UpdateDescriptions();
}

void clsDigitalIO::UpdateBncGains(std::int32_t DeviceID) {
  SetBncOutputGain(api_, DeviceID, gainOf(txtBncOutGain_));
  SetBncInputGain(api_, DeviceID, gainOf(txtBncInGain_));
}

void clsDigitalIO::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate) {
  std::int32_t start = 0, stop = 0, pin = 0;
  if (GetDigitalInputA(api_, DeviceID, start, stop, pin) == 0) {
    labInA_->setText(QString::fromStdString(PinStateText(pin)));
    lists::selectCode(cmbInAstart_, start);
    lists::selectCode(cmbInAstop_, stop);
  }
  if (GetDigitalInputB(api_, DeviceID, start, stop, pin) == 0) {
    labInB_->setText(QString::fromStdString(PinStateText(pin)));
    lists::selectCode(cmbInBstart_, start);
    lists::selectCode(cmbInBstop_, stop);
  }
  if (!IsSettingsUpdate) {
    return;
  }
  std::int32_t a = 0, b = 0, c = 0;
  if (GetDigitalOutputs(api_, DeviceID, a, b, c) == 0) {
    lists::selectCode(cmbOutA_, a);
    lists::selectCode(cmbOutB_, b);
    lists::selectCode(cmbOutC_, c);
  }
  // The BNC reads' results are not looked at: a failed read leaves the zeroed
  // outputs, which show "Off" and 0.000 until the next good read.
  std::int32_t mode = 0;
  double gain = 0;
  GetBncOutput(api_, DeviceID, mode, gain);
  lists::selectCode(cmbBncOut_, mode);
  showGain(txtBncOutGain_, gain);
  double volts = 0;
  GetBncInput(api_, DeviceID, mode, volts, gain);
  lists::selectCode(cmbBncIn_, mode);
  showGain(txtBncInGain_, gain);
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
  labBncOutInfo_->setText(QString::fromStdString(BncOutputDescription(lists::position(cmbBncOut_))));
  labBncInInfo_->setText(QString::fromStdString(BncInputDescription(lists::position(cmbBncIn_))));
}

} // namespace kv
