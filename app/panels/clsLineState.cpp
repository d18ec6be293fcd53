#include "app/panels/clsLineState.h"

#include "app/panels/PanelLists.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/OffHookAction.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

using panellists::ComboListCode;

void selectActionCode(kvComboBox *list, std::int32_t listCode) {
  if (list != nullptr) {
    ComboListCode adapter(list);
    SelectListCode(&adapter, listCode);
  }
}

std::string boxText(const SettingBox *box) {
  return box ? box->text().toStdString() : std::string();
}

void setUnlessEdited(SettingBox *box, double value, const char *pattern) {
  if (box != nullptr && !box->IsBeingEdited()) {
    box->setText(QString::fromStdString(displayNumberText(value, pattern)));
  }
}

// The current threshold the instrument uses in the low current range, which
// the box shows (greyed) and sends while that range is on.
constexpr double kLowRangeCurrentThreshold = 0.75;

} // namespace

clsLineState::clsLineState(ApiSystem &api, QObject *parent) : QObject(parent), api_(api) {}

void clsLineState::Init(kvImage *imgLineState, ImageList *imglstLineStateIcons, kvLabel *labLineState,
                        kvComboBox *cmbAction, SettingBox *txtIthreshold, SettingBox *txtIdelay,
                        SettingBox *txtZthreshold, SettingBox *txtZdelay, SettingBox *txtBlindTime,
                        kvLabel *labIthresholdUnits) {
  imgLineState_ = imgLineState;
  imglstLineState_ = imglstLineStateIcons;
  labLineState_ = labLineState;
  cmbAction_ = cmbAction;
  txtIthreshold_ = txtIthreshold;
  txtIdelay_ = txtIdelay;
  txtZthreshold_ = txtZthreshold;
  txtZdelay_ = txtZdelay;
  txtBlindTime_ = txtBlindTime;
  labIthresholdUnits_ = labIthresholdUnits;

  if (labLineState_ != nullptr) {
    labLineState_->setText(QStringLiteral("n/a"));
  }
  for (SettingBox *box : {txtIthreshold_, txtIdelay_, txtZthreshold_, txtZdelay_, txtBlindTime_}) {
    if (box != nullptr) {
      box->setText(QStringLiteral("n/a"));
    }
  }
  if (cmbAction_ != nullptr) {
    for (const char *entry : {"No Action", "Mute Generator", "Stop Generator"}) {
      cmbAction_->ListBoxCtrl()->Add(QString::fromLatin1(entry));
    }
  }
}

void clsLineState::SetAction(std::int32_t DeviceID, std::int32_t ActionCode) {
  // Only the three list entries have a meaning (a cleared list has none).
  if (ActionCode < 0 || ActionCode > 2) {
    return;
  }
  SetOffHookAction(api_, DeviceID, offHookActionCode(ActionCode));
}

void clsLineState::UpdateParameters(std::int32_t DeviceID) {
  SetHookDetectSettings(api_, DeviceID, TextToDouble(boxText(txtIthreshold_)),
                        TextToDouble(boxText(txtZthreshold_)), TextToLong(boxText(txtIdelay_)),
                        TextToLong(boxText(txtZdelay_)), TextToLong(boxText(txtBlindTime_)));
}

void clsLineState::CurrentRangeChange(bool IsLowCurrentRange) {
  if (txtIthreshold_ != nullptr) {
    if (IsLowCurrentRange) {
      txtIthreshold_->setText(QString::fromStdString(displayNumberText(kLowRangeCurrentThreshold, "0.00")));
    }
    // Back in the normal range the next settings refresh fills the box again.
    txtIthreshold_->setEnabled(!IsLowCurrentRange);
  }
  if (labIthresholdUnits_ != nullptr) {
    labIthresholdUnits_->setText(IsLowCurrentRange ? QStringLiteral("M ohms") : QStringLiteral("k ohms"));
  }
}

void clsLineState::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate) {
  // 1.
  bool offHook = false;
  if (GetHookState(api_, DeviceID, offHook) == 0) {
    if (labLineState_ != nullptr) {
      labLineState_->setText(offHook ? QStringLiteral("Off-Hook") : QStringLiteral("On-Hook"));
      labLineState_->setColour_Foreground(offHook ? kvRGB(255, 255, 128) : kvRGB(192, 255, 192));
    }
    if (imgLineState_ != nullptr && imglstLineState_ != nullptr) {
      imgLineState_->setPicture(imglstLineState_->Picture(offHook ? 2 : 1));
    }
  }
  // 2.
  if (!IsSettingsUpdate) {
    return;
  }
  // 3. An action list being edited keeps the user's choice.
  std::int32_t action = 0;
  if (GetOffHookAction(api_, DeviceID, action) == 0) {
    selectActionCode(cmbAction_, offHookActionListCode(action));
  }
  // 4.
  double currentThreshold = 0, resistanceThreshold = 0;
  std::int32_t currentDelay = 0, ringingCycles = 0, blindTime = 0;
  if (GetHookDetectSettings(api_, DeviceID, currentThreshold, resistanceThreshold, currentDelay,
                            ringingCycles, blindTime) != 0) {
    return;
  }
  if (txtIthreshold_ != nullptr && txtIthreshold_->isEnabled()) {
    setUnlessEdited(txtIthreshold_, currentThreshold, "0.0");
  }
  setUnlessEdited(txtIdelay_, currentDelay, "0");
  setUnlessEdited(txtZthreshold_, resistanceThreshold, "0.0");
  setUnlessEdited(txtZdelay_, ringingCycles, "0");
  setUnlessEdited(txtBlindTime_, blindTime, "0");
}

void clsLineState::File_Save(SettingsBlockOut &block) const {
  block.ListPosition("OHaction", cmbAction_ != nullptr ? std::max(cmbAction_->ListIndex(), 0) : 0);
  block.Decimal("Ithreshold", boxText(txtIthreshold_));
  block.Decimal("Idelay", boxText(txtIdelay_));
  block.Decimal("Zthreshold", boxText(txtZthreshold_));
  block.Decimal("Zdelay", boxText(txtZdelay_));
  block.Decimal("BlindTime", boxText(txtBlindTime_));
}

void clsLineState::File_Load(std::int32_t DeviceID, const SettingsBlockIn &block) {
  if (const auto position = block.number("OHaction")) {
    // Positions outside the list leave it as it is.
    const double code = std::nearbyint(*position - 1.0);
    if (code >= 0.0 && code <= 2.0) {
      selectActionCode(cmbAction_, static_cast<std::int32_t>(code));
    }
  }
  const auto load = [&block](SettingBox *box, const char *key, const char *pattern) {
    if (const auto value = block.number(key)) {
      setUnlessEdited(box, *value, pattern);
    }
  };
  // While the low current range greys it, the current threshold box keeps
  // the value the instrument uses in that range.
  if (txtIthreshold_ != nullptr && txtIthreshold_->isEnabled()) {
    load(txtIthreshold_, "Ithreshold", "0.0");
  }
  load(txtIdelay_, "Idelay", "0");
  load(txtZthreshold_, "Zthreshold", "0.0");
  load(txtZdelay_, "Zdelay", "0");
  load(txtBlindTime_, "BlindTime", "0");

  UpdateParameters(DeviceID);
  if (cmbAction_ != nullptr) {
    SetAction(DeviceID, cmbAction_->ListIndex() - 1);
  }
}

} // namespace kv
