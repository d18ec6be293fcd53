// The "Ringing Generator" frame of the General page: the generator's boxes and
// lists, the wave-shape picture, the cadence list with its buttons, Start/Stop.
#include "app/shell/frmMain.h"

#include "app/shell/frmMain_PageKit.h"
#include "controls/controls1/kvHotTrack.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace kv {

using namespace pagekit;

// Makes one of the generator's command buttons and stores it in butRG[index], so index must lie
// inside that array; a second call with the same index replaces the stored pointer. Indices used
// are 0 Start, 1 Stop, 2 New, 3 Edit and 5 Delete here, and 4 on the terminal page.
kvCommandButton *frmMain::MakeButton(int index, QWidget *parent, const QString &text, const QString &hint) {
  auto *button = new kvCommandButton(parent);
  nameControl(button, indexedName("butRG", index), text);
  button->setText(text);
  button->setToolTip(hint);
  // The minimum fits the caption plus padding: a caption 40 px wide in a font 16 px high gives at
  // least 64 x 28.
  button->setMinimumSize(button->fontMetrics().horizontalAdvance(text) + 24, button->fontMetrics().height() + 12);
  button->setFocusPolicy(Qt::StrongFocus);
  // Fixed vertically, so a stretching grid row never makes the button taller.
  button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  butRG[static_cast<std::size_t>(index)] = button;
  return button;
}

// Fills a three-column grid top to bottom with a running row counter; each setting row needs
// MakeSettingBox to run before htSetting at the same index is read back for the layout.
QWidget *frmMain::BuildGeneratorFrame(QWidget *page) {
  auto *frame = makeFrame(page, "fraGenerator", "Ringing Generator");
  auto *lay = new QGridLayout(frame);
  frameMargins(lay);

  labState[1] = makeLabel(frame, "labState_1", "n/a");
  labState[1]->setAccessibleName("Operating State");
  labState[1]->setAccessibleDescription("labState(1)");
  // Room for two wrapped lines of the state text.
  labState[1]->setMinimumHeight(labState[1]->fontMetrics().lineSpacing() * 2 + 8);
  labState[1]->setWordWrap(true);
  lay->addWidget(makeLabel(frame, "labOperatingState", "Operating State:"), 0, 0, 1, 3);
  lay->addWidget(labState[1], 1, 0, 1, 3);

  struct Row {
    int box;
    const char *label;
    const char *hint;
  };
  const Row rows[] = {
      {0, "AC Frequency  (Hz)", "Ring generator frequency."},
      {1, "AC Level (V)", "Ringing AC level in either Vpeak or Vrms."},
      {2, "DC Offset Voltage:", "DC bias or offset voltage.  Present even when ringing is turned off."},
  };
  // Rows 0 and 1 hold the operating state caption and text, so the three settings take rows 2 to
  // 4.
  int row = 2;
  for (const Row &r : rows) {
    lay->addWidget(makeLabel(frame, indexedName("labSetting", r.box), r.label), row, 0);
    MakeSettingBox(r.box, frame, r.label, r.hint);
    // The grid takes the hot-track wrapper that MakeSettingBox stored, not the returned box, which
    // sits inside that wrapper.
    lay->addWidget(htSetting[static_cast<std::size_t>(r.box)], row, 1);
    // Only the AC level row has a third column: the rms/peak list, whose minimum width of 80
    // replaces the one MakeCombo set.
    if (r.box == 1) {
      cmbSettings[1] = MakeCombo("cmbSettings", 1, frame, "Level Mode", "Show and set the ac level as rms or peak.");
      cmbSettings[1]->setMinimumWidth(80);
      lay->addWidget(cmbSettings[1], row, 2);
    }
    ++row;
  }

  lay->addWidget(makeLabel(frame, "labWaveShape", "Wave Shape"), row, 0);
  cmbSettings[2] = MakeCombo("cmbSettings", 2, frame, "Wave Shape", "Ringing generator AC wave shape.");
  lay->addWidget(cmbSettings[2], row, 1, 1, 2);
  ++row;
  picWaveShape = new PictureBox(frame);
  nameControl(picWaveShape, "picWaveShape", "Wave shape picture");
  picWaveShape->setMinimumHint(QSize(160, 56));
  lay->addWidget(picWaveShape, row, 0, 1, 3);
  ++row;

  lay->addWidget(makeLabel(frame, "labTurnOffMode", "Turn Off Mode"), row, 0);
  cmbSettings[3] = MakeCombo("cmbSettings", 3, frame, "Turn Off Mode",
                             "Selects whether or not the generator turns off at a specific phase angle.");
  lay->addWidget(cmbSettings[3], row, 1, 1, 2);
  ++row;
  // Box 4 is listed before box 3, so the starting phase is made and placed first, at row 8, and
  // the ending phase at row 9.
  const Row phases[] = {
      {4, "Starting Phase (deg)", "Phase angle (0 to 359) to start the generate at."},
      {3, "Ending Phase (deg)", "Phase angle (0 to 359) to stop the generator at (depending on the turn off mode)."},
  };
  for (const Row &r : phases) {
    lay->addWidget(makeLabel(frame, indexedName("labSetting", r.box), r.label), row, 0);
    MakeSettingBox(r.box, frame, r.label, r.hint);
    lay->addWidget(htSetting[static_cast<std::size_t>(r.box)], row, 1);
    ++row;
  }

  lay->addWidget(makeLabel(frame, "labCadence", "Cadence / Pattern"), row, 0, 1, 3);
  ++row;
  cmbSettings[4] = MakeCombo("cmbSettings", 4, frame, "Ringing cadence/pattern", "Ringing cadence/pattern");
  lay->addWidget(cmbSettings[4], row, 0, 1, 3);
  ++row;
  auto *cadenceButtons = new QHBoxLayout;
  // Index 4 is skipped here; MakeButton with 4 builds the generator button on the terminal page.
  cadenceButtons->addWidget(MakeButton(2, frame, "New...", "Create a new cadence."));
  cadenceButtons->addWidget(MakeButton(3, frame, "Edit...", "Edit the selected cadence."));
  cadenceButtons->addWidget(MakeButton(5, frame, "Delete", "Delete the selected cadence."));
  lay->addLayout(cadenceButtons, row, 0, 1, 3);
  ++row;
  auto *startStop = new QHBoxLayout;
  startStop->addWidget(MakeButton(0, frame, "Start", "Turn on the ringing generator with the selected cadence/pattern."));
  startStop->addWidget(MakeButton(1, frame, "Stop", "Turn off the ringing generator."));
  lay->addLayout(startStop, row, 0, 1, 3);
  ++row;
  // Below the Start/Stop row (row 13), the empty row 14 takes all spare height, keeping the
  // controls packed at the top; column 0 takes the spare width.
  lay->setRowStretch(row, 1);
  lay->setColumnStretch(0, 1);
  return frame;
}

} // namespace kv
