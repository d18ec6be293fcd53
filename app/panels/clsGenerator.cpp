/*
 * Drives the ringing generator panel. Init fills the lists and marks the setting boxes as not
 * read. Refresh reads a snapshot while holding the session, and ShowRefresh puts it on the state
 * label, lists and boxes. The Update methods and SetState read the controls and post a call that
 * holds copies of the values, so the instrument write happens when the session runs it.
 * LoadSequence writes the cadence text in chunks and passes the counts read back to a continuation
 * that may warn. File_Save and File_Load map boxes and lists to keys; loading selects entries
 * through their change actions, then stops ringing and resends the settings.
 */
#include "app/panels/clsGenerator.h"

#include "app/panels/PanelLists.h"
#include "app/panels/SessionJobs.h"
#include "app/protocol/modApiSystem.h"
#include "app/registers/GeneratorDisplay.h"
#include "app/registers/PanelSnapshots.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/BigLibMessageBox.h"
#include "app/utility/NumberText.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// The most characters one WriteSequencerText call carries: a 300-character text goes as 128, 128
// and 44.
constexpr std::size_t kSequenceChunk = 128;

using panellists::ComboListCode;

// The generator's lists take a read or loaded value as if the user had chosen
// it: the list's change action runs, sends it back and redraws the wave shape.
void selectListCode(kvComboBox *box, std::int32_t code) {
  if (box == nullptr) {
    return;
  }
  ComboListCode list(box, panellists::chooseListEntry);
  SelectListCode(&list, code);
}

void fillList(kvComboBox *box, std::initializer_list<const char *> entries) {
  if (box == nullptr) {
    return;
  }
  // Cleared before adding, so a second Init does not double the entries.
  kvListBox *list = box->ListBoxCtrl();
  list->Clear();
  for (const char *entry : entries) {
    list->Add(instrumentText(entry));
  }
}

// The code of the selected entry: its position minus one (-2 with none selected).
std::int32_t selectedCode(const kvComboBox *box) {
  // Example: the third entry (ListIndex 3) gives code 2.
  return box != nullptr ? box->ListIndex() - 1 : -2;
}

double boxValue(const SettingBox *box) {
  // A null box reads as 0.0; otherwise TextToDouble decides how the text parses.
  return box != nullptr ? TextToDouble(instrumentBytes(box->text())) : 0.0;
}

std::string boxText(const SettingBox *box) {
  return box != nullptr ? instrumentBytes(box->text()) : "";
}

QColor qcolour(const StateColour &c) {
  return QColor(c.r, c.g, c.b);
}

} // namespace

// The session is kept by reference, so it must outlive this panel; every hold and post goes
// through it.
clsGenerator::clsGenerator(InstrumentSession &session, QObject *parent) : QObject(parent), session_(session) {}

void clsGenerator::Init(const Controls &controls) {
  controls_ = controls;

  if (controls_.labOperatingState != nullptr) {
    controls_.labOperatingState->setText(QStringLiteral("n/a"));
  }
  for (SettingBox *box : {controls_.txtFrequency, controls_.txtDcOffset, controls_.txtAcLevel,
                          controls_.txtStartPhase, controls_.txtEndPhase}) {
    if (box != nullptr) {
      // Eight characters caps what can be typed into each setting box.
      box->setMaxLength(8);
      box->setText(SettingBox::NotReadText());
    }
  }
  fillList(controls_.cmbLevelMode, {"RMS", "Peak"});
  fillList(controls_.cmbWaveShape, {"Sine", "Square", "Trapeziodal (25% ramp)", "Trapeziodal (50% ramp)",
                                    "Trapeziodal (75% ramp)", "Triangle"});
  fillList(controls_.cmbTurnOffMode, {"Immediately", "At end phase setting", "At either 180 or 360 deg."});
  if (controls_.cmbLevelMode != nullptr) {
    // Starts on RMS, the first entry, which ShowRefresh and UpdateFreqAndLevel read by its
    // position.
    panellists::showListEntry(controls_.cmbLevelMode, 1);
  }
}

void clsGenerator::Refresh(std::int32_t DeviceID, bool IsSettingsUpdate) {
  // The hold lasts until return, so the read is complete before ShowRefresh runs.
  InstrumentSession::Hold hold(session_);
  ShowRefresh(ReadGenerator(hold.api(), DeviceID, IsSettingsUpdate));
}

void clsGenerator::ShowRefresh(const GeneratorSnapshot &read) {
  // Failed reads leave zeros: they show as "Off".
  const GeneratorStateDisplay shown =
      DescribeGeneratorState(read.sequencerState, read.generatorState, read.clip, read.lowVoltage, read.off);
  if (controls_.labOperatingState != nullptr) {
    const QString text = instrumentText(shown.text);
    // Compared first, so a state that has not changed does not set the text again.
    if (controls_.labOperatingState->Text() != text) {
      controls_.labOperatingState->setText(text);
    }
    if (shown.colour) {
      controls_.labOperatingState->setColour_Foreground(
          kvRGB(shown.colour->r, shown.colour->g, shown.colour->b));
    }
    // The hot colour follows the normal one; with no colour in the state, both keep the previous
    // colour.
    controls_.labOperatingState->setColour_ForegroundHot(controls_.labOperatingState->Colour_Foreground());
    const QString hint = instrumentText(GeneratorStateHint(read.sequencerState, read.position, read.errorNumber,
                                                         read.errorMessage, read.generatorState));
    if (controls_.labOperatingState->toolTip() != hint) {
      controls_.labOperatingState->setToolTip(hint);
    }
  }

  // Emitted on the first refresh and then only when the flag changes; refreshes with the same flag
  // stay silent.
  if (!announcedActive_ || *announcedActive_ != shown.active) {
    announcedActive_ = shown.active;
    emit GeneratorStateChange(shown.active);
  }

  // Without a settings read, only the state display changes and the boxes and lists keep their
  // values.
  if (!read.settings) {
    return;
  }
  if (read.shapeRead) {
    selectListCode(controls_.cmbWaveShape, read.shape);
  }
  if (read.levelsRead) {
    ShowUnlessEdited(controls_.txtFrequency, read.frequency, "0.0");
    ShowUnlessEdited(controls_.txtDcOffset, read.dcOffset, "0");
    // Position 1 is RMS; Peak, or no selection, shows the peak level.
    const bool rms = controls_.cmbLevelMode != nullptr && controls_.cmbLevelMode->ListIndex() == 1;
    ShowUnlessEdited(controls_.txtAcLevel, rms ? read.acRms : read.acPeak, "0");
    // Follows only levels reads, so GeneratorFreq keeps the last frequency read, or 0 before any.
    generatorFreq_ = read.frequency;
  }
  if (read.phasesRead) {
    ShowUnlessEdited(controls_.txtStartPhase, read.startPhase, "0");
    ShowUnlessEdited(controls_.txtEndPhase, read.endPhase, "0");
    selectListCode(controls_.cmbTurnOffMode, read.turnOffMode);
  }
}

void clsGenerator::UpdateFreqAndLevel(std::int32_t DeviceID) {
  // If any of the three boxes still shows the not-read text, nothing is sent.
  if (!SettingBox::AllShowValues({controls_.txtFrequency, controls_.txtDcOffset, controls_.txtAcLevel})) {
    return;
  }
  // Only position 2 (Peak) sends a peak level; RMS or no selection sends RMS.
  const bool isPeak = controls_.cmbLevelMode != nullptr && controls_.cmbLevelMode->ListIndex() == 2;
  const double frequency = boxValue(controls_.txtFrequency), dc = boxValue(controls_.txtDcOffset),
               ac = boxValue(controls_.txtAcLevel);
  // The values are captured by copy, so later edits do not change what the posted call sends.
  session_.post([=](ApiSystem &api) { SetGeneratorSettings(api, DeviceID, frequency, dc, ac, isPeak); });
}

void clsGenerator::UpdateStartEndPhase(std::int32_t DeviceID) {
  const double start = boxValue(controls_.txtStartPhase), end = boxValue(controls_.txtEndPhase);
  const std::int32_t mode = selectedCode(controls_.cmbTurnOffMode);
  // No selection gives a negative code and blocks the send, as does a phase box without a value.
  if (mode < 0 || !SettingBox::AllShowValues({controls_.txtStartPhase, controls_.txtEndPhase})) {
    return;
  }
  session_.post([=](ApiSystem &api) { SetPhaseSettings(api, DeviceID, start, end, mode); });
}

void clsGenerator::UpdateWaveshape(std::int32_t DeviceID) {
  const std::int32_t code = selectedCode(controls_.cmbWaveShape);
  if (code >= 0) { // a list without a selection has no shape to send
    session_.post([=](ApiSystem &api) { SetWaveshape(api, DeviceID, code); });
  }
  // Redrawn even without a selection: code -2 leaves the picture showing only the axes.
  DrawWaveShape(code);
}

namespace {

// Every call stops the sequencer and turns the generator off first; enabling then starts the
// sequencer again, so it always starts from a stopped state.
void sendState(ApiSystem &api, std::int32_t DeviceID, bool IsEnabled) {
  SequencerControl(api, DeviceID, kSequencerStop);
  SetGeneratorState(api, DeviceID, 0);
  if (IsEnabled) {
    SequencerControl(api, DeviceID, kSequencerRun);
  }
}

// Counts handed from the transfer to the continuation: characters sent, characters the instrument
// reports holding, and the space it reports left.
struct SequenceTransferRead {
  std::int32_t sent = 0;
  std::int32_t held = 0;
  std::int32_t space = 0;
};

} // namespace

void clsGenerator::SetState(std::int32_t DeviceID, bool IsEnabled) {
  session_.post([=](ApiSystem &api) { sendState(api, DeviceID, IsEnabled); });
}

void clsGenerator::LoadSequence(std::int32_t DeviceID, const std::string &SequencerText) {
  const auto transfer = [DeviceID, SequencerText](ApiSystem &api) {
    sendState(api, DeviceID, false);
    // The chunks' own results are not needed: the count read back below tells
    // whether the whole text arrived.
    for (std::size_t at = 0; at < SequencerText.size(); at += kSequenceChunk) {
      // The third argument is false only for the chunk at offset 0 and true for each later chunk.
      WriteSequencerText(api, DeviceID, at > 0, SequencerText.substr(at, kSequenceChunk));
    }
    SequenceTransferRead read;
    read.sent = static_cast<std::int32_t>(SequencerText.size());
    // The fields stay 0 unless this call fills them, which the continuation treats as no answer.
    GetSequencerTextInfo(api, DeviceID, read.held, read.space);
    return read;
  };
  postThen(session_, this, transfer, [this](const SequenceTransferRead &read) {
    // Nothing answered (no instrument) counts as complete: there is nothing to warn about.
    if (read.held == read.sent || read.held + read.space == 0 || messageBox_ == nullptr) {
      return;
    }
    // Example: 300 sent, 256 held, 0 space warns "256 bytes sent, should be 300".
    messageBox_->show(MsgBoxIcon::Warning, MsgBoxButtons::Ok, std::string(),
                      "Unable to transfer the ringing cadence.  \r\n" + std::to_string(read.held) +
                          " bytes sent, should be " + std::to_string(read.sent) + ".  Space for " +
                          std::to_string(read.space) + " more characters.");
  });
}

void clsGenerator::DrawWaveShape(std::int32_t code) {
  // Recorded before the picture check, so WaveShapeShown reports the code even without a picture
  // control.
  waveShape_ = code;
  if (controls_.picWaveShape != nullptr) {
    controls_.picWaveShape->setPainter(
        [code](QPainter &painter, const QSize &size) { PaintWaveShape(painter, size, code); });
  }
}

void clsGenerator::PaintWaveShape(QPainter &painter, const QSize &size, std::int32_t code) {
  const double w = size.width();
  const double h = size.height();
  // Saving and restoring around the pen and hint changes hands the painter back as it came.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // One-pixel axes on pixel centres stay sharp at every scale.
  const auto crisp = [](double v) { return std::floor(v) + 0.5; };
  QPen axis(qcolour(kWaveAxisColour), 1.0);
  // A flat cap ends each axis at its endpoints instead of running half a pen width past them.
  axis.setCapStyle(Qt::FlatCap);
  painter.setPen(axis);
  for (const WaveSegment &s : WaveShapeAxes(w, h)) {
    // Horizontal segments get their y snapped and all others their x; for example, y 20.0 becomes
    // 20.5, which puts a one-pixel line on a single pixel row.
    if (s.from.y == s.to.y) {
      painter.drawLine(QPointF(s.from.x, crisp(s.from.y)), QPointF(s.to.x, crisp(s.to.y)));
    } else {
      painter.drawLine(QPointF(crisp(s.from.x), s.from.y), QPointF(crisp(s.to.x), s.to.y));
    }
  }
  const std::vector<WavePoint> trace = WaveShapeTrace(code, w, h);
  // A trace with no points leaves only the axes.
  if (!trace.empty()) {
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(trace.size()));
    for (const WavePoint &p : trace) {
      line << QPointF(p.x, p.y);
    }
    QPen pen(qcolour(kWaveTraceColour), 1.5);
    // Round joins and caps keep the corners of the square and trapezoid shapes smooth at 1.5
    // pixels.
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawPolyline(line);
  }
  painter.restore();
}

void clsGenerator::File_Save(SettingsBlockOut &block) const {
  // A box that never held a value leaves its key out: a load then leaves the
  // box as it is instead of setting 0.
  const auto decimal = [&block](const char *key, const SettingBox *box) {
    if (box != nullptr && box->ShowsValue()) {
      block.Decimal(key, boxText(box));
    }
  };
  decimal("Freq", controls_.txtFrequency);
  decimal("DC", controls_.txtDcOffset);
  decimal("AC", controls_.txtAcLevel);
  decimal("StartPhase", controls_.txtStartPhase);
  decimal("EndPhase", controls_.txtEndPhase);
  const auto position = [](const kvComboBox *box) {
    // Positions are saved one-based, as the list numbers them; no selection (-1) saves as 0.
    return box != nullptr ? std::max(box->ListIndex(), 0) : 0;
  };
  block.ListPosition("LevelMode", position(controls_.cmbLevelMode));
  block.ListPosition("Waveshape", position(controls_.cmbWaveShape));
  block.ListPosition("OffMode", position(controls_.cmbTurnOffMode));
  // The cadence saves its shown text, or an empty text without a cadence list.
  block.Text("Cadence", controls_.cmbCadance != nullptr ? instrumentBytes(controls_.cmbCadance->Text()) : "");
}

void clsGenerator::File_Load(std::int32_t DeviceID, const SettingsBlockIn &block) {
  const auto box = [&block](SettingBox *target, const char *key, const char *pattern) {
    if (const auto value = block.number(key)) {
      ShowUnlessEdited(target, *value, pattern);
    }
  };
  box(controls_.txtFrequency, "Freq", "0.0");
  box(controls_.txtDcOffset, "DC", "0");
  box(controls_.txtAcLevel, "AC", "0");
  box(controls_.txtStartPhase, "StartPhase", "0");
  box(controls_.txtEndPhase, "EndPhase", "0");

  const auto list = [&block](kvComboBox *target, const char *key) {
    const auto value = block.number(key);
    if (!value) {
      return;
    }
    // Saved positions are one-based, so a saved 3 selects code 2, and rounding lets 2.6 count as
    // 3. A saved 0 (no selection when saved) gives -1, which the range accepts.
    const double code = std::nearbyint(*value - 1);
    if (code >= -1 && code <= 1000) {
      selectListCode(target, static_cast<std::int32_t>(code));
    }
  };
  list(controls_.cmbLevelMode, "LevelMode");
  list(controls_.cmbWaveShape, "Waveshape");
  list(controls_.cmbTurnOffMode, "OffMode");

  if (const auto name = block.find("Cadence"); name && controls_.cmbCadance != nullptr) {
    const QString wanted = instrumentText(*name);
    const QString shownBefore = controls_.cmbCadance->Text();
    controls_.cmbCadance->setText(wanted);
    // Only a positive position counts as a match; choosing it through chooseListEntry runs the
    // list's change action.
    if (const int match = controls_.cmbCadance->ListBoxCtrl()->FindItem(wanted); match > 0) {
      panellists::chooseListEntry(controls_.cmbCadance, match);
    } else {
      // The selection stays, so the list must go on naming the cadence that rings.
      controls_.cmbCadance->setText(shownBefore);
    }
  }

  // Each update still checks its own boxes and lists, so settings that are not showing values are
  // skipped without a message.
  SetState(DeviceID, false);
  UpdateFreqAndLevel(DeviceID);
  UpdateStartEndPhase(DeviceID);
  UpdateWaveshape(DeviceID);
}

} // namespace kv
