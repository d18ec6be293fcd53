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

// The off-hook action list takes a read or loaded action as if the user had
// chosen it: the list's change action runs and sends it back.
void selectActionCode(kvComboBox *list, std::int32_t listCode) {
  if (list != nullptr) {
    ComboListCode adapter(list, panellists::chooseListEntry);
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

void clsLineState::Init(const Controls &controls) {
  controls_ = controls;

  if (controls_.labLineState != nullptr) {
    controls_.labLineState->setText(QStringLiteral("n/a"));
  }
  for (SettingBox *box : {controls_.txtIthreshold, controls_.txtIdelay, controls_.txtZthreshold,
                          controls_.txtZdelay, controls_.txtBlindTime}) {
    if (box != nullptr) {
      box->setText(SettingBox::NotReadText());
    }
  }
  if (controls_.cmbAction != nullptr) {
    for (const char *entry : {"No Action", "Mute Generator", "Stop Generator"}) {
      controls_.cmbAction->ListBoxCtrl()->Add(instrumentText(entry));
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
  if (!SettingBox::AllShowValues({controls_.txtIthreshold, controls_.txtIdelay, controls_.txtZthreshold,
                                  controls_.txtZdelay, controls_.txtBlindTime})) {
    return;
  }
  const double currentThreshold = TextToDouble(boxText(controls_.txtIthreshold));
  const double resistanceThreshold = TextToDouble(boxText(controls_.txtZthreshold));
  const auto currentDelay = TextToLong(boxText(controls_.txtIdelay));
  const auto ringingCycles = TextToLong(boxText(controls_.txtZdelay));
  const auto blindTime = TextToLong(boxText(controls_.txtBlindTime));
  session_.post([=](ApiSystem &api) {
    SetHookDetectSettings(api, DeviceID, currentThreshold, resistanceThreshold, currentDelay, ringingCycles,
                          blindTime);
  });
}

void clsLineState::CurrentRangeChange(std::int32_t DeviceID, bool IsLowCurrentRange) {
  if (controls_.labIthresholdUnits != nullptr) {
    controls_.labIthresholdUnits->setText(IsLowCurrentRange ? QStringLiteral("M ohms")
                                                            : QStringLiteral("k ohms"));
  }
  if (controls_.txtIthreshold == nullptr) {
    return;
  }
  const bool wasLow = !controls_.txtIthreshold->isEnabled();
  if (IsLowCurrentRange) {
    if (!wasLow) {
      normalRangeThreshold_ =
          controls_.txtIthreshold->ShowsValue() ? controls_.txtIthreshold->text() : QString();
    }
    controls_.txtIthreshold->setText(instrumentText(displayNumberText(kLowRangeCurrentThreshold, "0.00")));
    controls_.txtIthreshold->setEnabled(false);
    return;
  }
  controls_.txtIthreshold->setEnabled(true);
  if (!wasLow) {
    return;
  }
  // Commits in the low range left the instrument holding 0.75: give the
  // user's threshold back. Without one kept, the next settings refresh fills
  // the box.
  const QString kept = std::exchange(normalRangeThreshold_, QString());
  if (!kept.isEmpty()) {
    controls_.txtIthreshold->setText(kept);
    UpdateParameters(DeviceID);
  }
}

void clsLineState::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate) {
  InstrumentSession::Hold hold(session_);
  ShowRefresh(ReadLineState(hold.api(), DeviceID, IsSettingsUpdate));
}

void clsLineState::ShowRefresh(const LineStateSnapshot &read) {
  if (read.hookRead) {
    if (controls_.labLineState != nullptr) {
      controls_.labLineState->setText(read.offHook ? QStringLiteral("Off-Hook") : QStringLiteral("On-Hook"));
      controls_.labLineState->setColour_Foreground(read.offHook ? kvRGB(255, 255, 128)
                                                                : kvRGB(192, 255, 192));
    }
    if (controls_.imgLineState != nullptr && controls_.imglstLineState != nullptr) {
      controls_.imgLineState->setPicture(controls_.imglstLineState->Picture(read.offHook ? 2 : 1));
    }
  }
  if (!read.settings) {
    return;
  }
  // An action list being edited keeps the user's choice.
  if (read.actionRead) {
    selectActionCode(controls_.cmbAction, offHookActionListCode(read.action));
  }
  if (!read.detectRead) {
    return;
  }
  if (controls_.txtIthreshold != nullptr && controls_.txtIthreshold->isEnabled()) {
    ShowUnlessEdited(controls_.txtIthreshold, read.currentThreshold, "0.0");
  }
  ShowUnlessEdited(controls_.txtIdelay, read.currentDelay, "0");
  ShowUnlessEdited(controls_.txtZthreshold, read.resistanceThreshold, "0.0");
  ShowUnlessEdited(controls_.txtZdelay, read.ringingCycles, "0");
  ShowUnlessEdited(controls_.txtBlindTime, read.blindTime, "0");
}

void clsLineState::File_Save(SettingsBlockOut &block) const {
  block.ListPosition("OHaction",
                     controls_.cmbAction != nullptr ? std::max(controls_.cmbAction->ListIndex(), 0) : 0);
  // In the low range the box holds the instrument's 0.75; the file keeps the
  // user's threshold of the normal range.
  if (controls_.txtIthreshold != nullptr && !controls_.txtIthreshold->isEnabled()) {
    if (!normalRangeThreshold_.isEmpty()) {
      block.Decimal("Ithreshold", instrumentBytes(normalRangeThreshold_));
    }
  } else {
    decimal(block, "Ithreshold", controls_.txtIthreshold);
  }
  decimal(block, "Idelay", controls_.txtIdelay);
  decimal(block, "Zthreshold", controls_.txtZthreshold);
  decimal(block, "Zdelay", controls_.txtZdelay);
  decimal(block, "BlindTime", controls_.txtBlindTime);
}

void clsLineState::File_Load(std::int32_t DeviceID, const SettingsBlockIn &block) {
  if (const auto position = block.number("OHaction")) {
    // Positions outside the list leave it as it is.
    const double code = std::nearbyint(*position - 1.0);
    if (code >= 0.0 && code <= 2.0) {
      selectActionCode(controls_.cmbAction, static_cast<std::int32_t>(code));
    }
  }
  const auto load = [&block](SettingBox *box, const char *key, const char *pattern) {
    if (const auto value = block.number(key)) {
      ShowUnlessEdited(box, *value, pattern);
    }
  };
  // While the low current range greys it, the current threshold box keeps
  // the value the instrument uses in that range.
  if (controls_.txtIthreshold != nullptr && controls_.txtIthreshold->isEnabled()) {
    load(controls_.txtIthreshold, "Ithreshold", "0.0");
  } else if (const auto value = block.number("Ithreshold")) {
    // The file's threshold is the one to give back when the range returns.
    normalRangeThreshold_ = instrumentText(displayNumberText(*value, "0.0"));
  }
  load(controls_.txtIdelay, "Idelay", "0");
  load(controls_.txtZthreshold, "Zthreshold", "0.0");
  load(controls_.txtZdelay, "Zdelay", "0");
  load(controls_.txtBlindTime, "BlindTime", "0");

  UpdateParameters(DeviceID);
  if (controls_.cmbAction != nullptr) {
    SetAction(DeviceID, controls_.cmbAction->ListIndex() - 1);
  }
}

} // namespace kv
