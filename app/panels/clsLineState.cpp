#include "app/panels/clsLineState.h"

#include "app/panels/PanelLists.h"
#include "app/protocol/InstrumentSession.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/OffHookAction.h"
#include "app/registers/PanelSnapshots.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
  return box ? instrumentBytes(box->text()) : std::string();
}

// A box that never held a value leaves its key out of the file.
void decimal(SettingsBlockOut &block, const char *key, const SettingBox *box) {
  if (box != nullptr && box->ShowsValue()) {
    block.Decimal(key, boxText(box));
  }
}

// The current threshold the instrument uses in the low current range, which
// the box shows (greyed) and sends while that range is on.
constexpr double kLowRangeCurrentThreshold = 0.75;

} // namespace

clsLineState::clsLineState(InstrumentSession &session, QObject *parent) : QObject(parent), session_(session) {}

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
      box->setText(SettingBox::NotReadText());
    }
  }
  if (cmbAction_ != nullptr) {
    for (const char *entry : {"No Action", "Mute Generator", "Stop Generator"}) {
      cmbAction_->ListBoxCtrl()->Add(instrumentText(entry));
    }
  }
}

void clsLineState::SetAction(std::int32_t DeviceID, std::int32_t ActionCode) {
  // Only the three list entries have a meaning (a cleared list has none).
  if (ActionCode < 0 || ActionCode > 2) {
    return;
  }
  const auto code = offHookActionCode(ActionCode);
  session_.post([=](ApiSystem &api) { SetOffHookAction(api, DeviceID, code); });
}

void clsLineState::UpdateParameters(std::int32_t DeviceID) {
  if (!SettingBox::AllShowValues({txtIthreshold_, txtIdelay_, txtZthreshold_, txtZdelay_, txtBlindTime_})) {
    return;
  }
  const double currentThreshold = TextToDouble(boxText(txtIthreshold_));
  const double resistanceThreshold = TextToDouble(boxText(txtZthreshold_));
  const auto currentDelay = TextToLong(boxText(txtIdelay_));
  const auto ringingCycles = TextToLong(boxText(txtZdelay_));
  const auto blindTime = TextToLong(boxText(txtBlindTime_));
  session_.post([=](ApiSystem &api) {
    SetHookDetectSettings(api, DeviceID, currentThreshold, resistanceThreshold, currentDelay, ringingCycles,
                          blindTime);
  });
}

void clsLineState::CurrentRangeChange(std::int32_t DeviceID, bool IsLowCurrentRange) {
  if (labIthresholdUnits_ != nullptr) {
    labIthresholdUnits_->setText(IsLowCurrentRange ? QStringLiteral("M ohms") : QStringLiteral("k ohms"));
  }
  if (txtIthreshold_ == nullptr) {
    return;
  }
  const bool wasLow = !txtIthreshold_->isEnabled();
  if (IsLowCurrentRange) {
    if (!wasLow) {
      normalRangeThreshold_ = txtIthreshold_->ShowsValue() ? txtIthreshold_->text() : QString();
    }
    txtIthreshold_->setText(instrumentText(displayNumberText(kLowRangeCurrentThreshold, "0.00")));
    txtIthreshold_->setEnabled(false);
    return;
  }
  txtIthreshold_->setEnabled(true);
  if (!wasLow) {
    return;
  }
  // Commits in the low range left the instrument holding 0.75: give the
  // user's threshold back. Without one kept, the next settings refresh fills
  // the box.
  const QString kept = std::exchange(normalRangeThreshold_, QString());
  if (!kept.isEmpty()) {
    txtIthreshold_->setText(kept);
    UpdateParameters(DeviceID);
  }
}

void clsLineState::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate) {
  InstrumentSession::Hold hold(session_);
  ShowRefresh(ReadLineState(hold.api(), DeviceID, IsSettingsUpdate));
}

void clsLineState::ShowRefresh(const LineStateSnapshot &read) {
  if (read.hookRead) {
    if (labLineState_ != nullptr) {
      labLineState_->setText(read.offHook ? QStringLiteral("Off-Hook") : QStringLiteral("On-Hook"));
      labLineState_->setColour_Foreground(read.offHook ? kvRGB(255, 255, 128) : kvRGB(192, 255, 192));
    }
    if (imgLineState_ != nullptr && imglstLineState_ != nullptr) {
      imgLineState_->setPicture(imglstLineState_->Picture(read.offHook ? 2 : 1));
    }
  }
  if (!read.settings) {
    return;
  }
  // An action list being edited keeps the user's choice.
  if (read.actionRead) {
    selectActionCode(cmbAction_, offHookActionListCode(read.action));
  }
  if (!read.detectRead) {
    return;
  }
  if (txtIthreshold_ != nullptr && txtIthreshold_->isEnabled()) {
    ShowUnlessEdited(txtIthreshold_, read.currentThreshold, "0.0");
  }
  ShowUnlessEdited(txtIdelay_, read.currentDelay, "0");
  ShowUnlessEdited(txtZthreshold_, read.resistanceThreshold, "0.0");
  ShowUnlessEdited(txtZdelay_, read.ringingCycles, "0");
  ShowUnlessEdited(txtBlindTime_, read.blindTime, "0");
}

void clsLineState::File_Save(SettingsBlockOut &block) const {
  block.ListPosition("OHaction", cmbAction_ != nullptr ? std::max(cmbAction_->ListIndex(), 0) : 0);
  // In the low range the box holds the instrument's 0.75; the file keeps the
  // user's threshold of the normal range.
  if (txtIthreshold_ != nullptr && !txtIthreshold_->isEnabled()) {
    if (!normalRangeThreshold_.isEmpty()) {
      block.Decimal("Ithreshold", instrumentBytes(normalRangeThreshold_));
    }
  } else {
    decimal(block, "Ithreshold", txtIthreshold_);
  }
  decimal(block, "Idelay", txtIdelay_);
  decimal(block, "Zthreshold", txtZthreshold_);
  decimal(block, "Zdelay", txtZdelay_);
  decimal(block, "BlindTime", txtBlindTime_);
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
      ShowUnlessEdited(box, *value, pattern);
    }
  };
  // While the low current range greys it, the current threshold box keeps
  // the value the instrument uses in that range.
  if (txtIthreshold_ != nullptr && txtIthreshold_->isEnabled()) {
    load(txtIthreshold_, "Ithreshold", "0.0");
  } else if (const auto value = block.number("Ithreshold")) {
    // The file's threshold is the one to give back when the range returns.
    normalRangeThreshold_ = instrumentText(displayNumberText(*value, "0.0"));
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
