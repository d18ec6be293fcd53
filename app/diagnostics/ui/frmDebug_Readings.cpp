// The BNC I/O, High Voltage Supply and Captures views: direct access to the
// instrument's analog ports, its supply and its waveform capture.
#include "app/diagnostics/DebugWindowText.h"
#include "app/diagnostics/ui/frmDebug.h"
#include "app/diagnostics/ui/frmDebug_Controls.h"
#include "app/registers/CaptureData.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/NumberText.h"
#include "app/utility/ui/qtFixedFont.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>

namespace kv {

using namespace debugui;

namespace {

// The background of a capture box that is marked as being edited; setCaptureBoxEditing sets it
// back to white when the mark goes.
const QColor kEditingTint(192, 192, 255);

// Shows a mode read from the instrument; no selection when it is not a listed mode.
void showMode(QComboBox *list, std::int32_t mode) {
  // While the list has the focus, the refresh leaves it alone so it does not move under the user.
  // A mode outside the rows, such as 7 in the two-row input list, shows no selection (-1).
  if (!list->hasFocus()) {
    list->setCurrentIndex(mode >= 0 && mode < list->count() ? mode : -1);
  }
}

void showGain(QLineEdit *box, double gain) {
  // While the box has the focus, the typed gain is left alone. After the focus leaves, the next
  // tick shows the gain the instrument holds.
  if (!box->hasFocus()) {
    box->setText(instrumentText(displayNumberText(gain, 3)));
  }
}

} // namespace

// ---- BNC I/O ----------------------------------------------------------------

void frmDebug::buildBnc(QGroupBox *frame) {
  const QStringList modeCaptions{QStringLiteral("Output Mode:"), QStringLiteral("Input Mode:")};
  const QStringList gainCaptions{QStringLiteral("Output Gain:"), QStringLiteral("RG Gain Scaling:")};
  const std::array<QStringList, 2> modes{
      QStringList{QStringLiteral("0:  Off"), QStringLiteral("1:  Ring Gen (AC & DC)"),
                  QStringLiteral("2:  Ring Gen (wave shape)"), QStringLiteral("3:  Voltage measurement"),
                  QStringLiteral("4:  Current measurement")},
      QStringList{QStringLiteral("0:  Off"), QStringLiteral("1:  Ring Gen Combine")}};
  // The rows sit at y 24 (output mode), 54 (output gain), 96 (input mode), 126 (input gain) and
  // 168 (voltage).
  int y = kFrameTop;
  for (int i = 0; i < 2; ++i) {
    const auto n = static_cast<std::size_t>(i);
    QLabel *modeCaption = makeLabel(frame, QStringLiteral("labBncMode"), modeCaptions[i], i);
    cmbBnc_[n] = named(new QComboBox(frame), QStringLiteral("cmbBnc"), modeCaptions[i], i);
    // Each row is the mode number in its caption: row 0 is "0:  Off". This is why cmbBnc_Click can
    // send the row index as the mode.
    cmbBnc_[n]->addItems(modes[n]);
    // No selection until the first successful read, rather than showing a mode that was never
    // read.
    cmbBnc_[n]->setCurrentIndex(-1);
    modeCaption->setBuddy(cmbBnc_[n]);
    place(modeCaption, kInset, y, 120, 24);
    place(cmbBnc_[n], kInset + 124, y, 230, 24);
    // Only the user's choice is sent; the refresh never echoes a read mode back.
    connect(cmbBnc_[n], &QComboBox::activated, this, [this, i](int mode) { cmbBnc_Click(i, mode); });
    y += 30;
    QLabel *gainCaption = makeLabel(frame, QStringLiteral("labBncGain"), gainCaptions[i], i);
    txtBncGain_[n] = makeBox(frame, QStringLiteral("txtBncGain"), gainCaptions[i], QString(), i);
    gainCaption->setBuddy(txtBncGain_[n]);
    place(gainCaption, kInset, y, 120, 24);
    place(txtBncGain_[n], kInset + 124, y, 90, 24);
    connect(txtBncGain_[n], &QLineEdit::returnPressed, this, [this, i] { txtBncGain_Enter(i); });
    y += 42;
  }
  QLabel *voltageCaption = makeLabel(frame, QStringLiteral("labBncVoltageCaption"), QStringLiteral("Voltage:"));
  // The value label takes "Voltage:" as its accessible name; the timer replaces the text it shows.
  labBncVoltage_ = makeLabel(frame, QStringLiteral("labBncVoltage"), QStringLiteral("Voltage:"));
  place(voltageCaption, kInset, y, 120, 24);
  place(labBncVoltage_, kInset + 124, y, 120, 24);
}

void frmDebug::timBnc_Timer() {
  const auto hold = holdSession();
  std::int32_t mode = 0;
  double gain = 0;
  // Each port's read is independent: a failed output read does not stop the input read. `mode` and
  // `gain` are reused for the input.
  if (GetBncOutput(api_, deviceId_, mode, gain) == 0) {
    showMode(cmbBnc_[0], mode);
    showGain(txtBncGain_[0], gain);
  }
  double volts = 0;
  if (GetBncInput(api_, deviceId_, mode, volts, gain) == 0) {
    showMode(cmbBnc_[1], mode);
    showGain(txtBncGain_[1], gain);
    // The voltage is only shown from a successful input read. After a failure it keeps the last
    // value it had.
    labBncVoltage_->setText(instrumentText(displayNumberText(volts, 3) + " V"));
  }
}

void frmDebug::cmbBnc_Click(int index, int mode) {
  const auto hold = holdSession();
  if (index == 0) {
    // `mode` is the row the user picked; the accessor's result is not checked.
    SetBncOutputMode(api_, deviceId_, mode);
  } else {
    SetBncInputMode(api_, deviceId_, mode);
  }
}

void frmDebug::txtBncGain_Enter(int index) {
  const auto hold = holdSession();
  // Sent when Return is pressed in the box.
  const double gain = TextToDouble(txtBncGain_[static_cast<std::size_t>(index)]->text().toStdString());
  if (index == 0) {
    SetBncOutputGain(api_, deviceId_, gain);
  } else {
    SetBncInputGain(api_, deviceId_, gain);
  }
}

// ---- High Voltage Supply ----------------------------------------------------

void frmDebug::buildSupply(QGroupBox *frame) {
  const QStringList captions{QStringLiteral("Turn on (enters high mode after 1 sec)"), QStringLiteral("Turn off"),
                             QStringLiteral("Force into LOW mode ***"), QStringLiteral("Force into HIGH mode ***")};
  for (int i = 0; i < 4; ++i) {
    QPushButton *button = makeButton(frame, QStringLiteral("cmdSupply"), captions[i], i);
    // The buttons are 32 pixels apart, at y 24, 56, 88 and 120, and at least 300 pixels wide.
    fit(button, kInset, kFrameTop + 32 * i, 300, kRowHeight);
    connect(button, &QPushButton::clicked, this, [this, i] { cmdSupply_Click(i); });
    cmdSupply_[static_cast<std::size_t>(i)] = button;
  }
  QLabel *note = makeLabel(
      frame, QStringLiteral("labSupplyNote"),
      QStringLiteral("*** Forcing the supply into low or high mode stops the monitoring of current consumption and "
                     "automatic switching between high and low modes.  To restore the montoring, click the "
                     "'Turn On' button."));
  note->setWordWrap(true);
  note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Placed under the last button, at y 24 + 128 + 12 = 164.
  place(note, kInset, kFrameTop + 32 * 4 + 12, 420, 80);
}

void frmDebug::cmdSupply_Click(int index) {
  const auto hold = holdSession();
  // The actions are in button order, so the index from each button's lambda picks its own action.
  static constexpr std::array<std::int32_t, 4> kActions{kSupplyOn, kSupplyOff, kSupplyForceLow, kSupplyForceHigh};
  HighVoltageSupplyControl(api_, deviceId_, kActions[static_cast<std::size_t>(index)]);
}

// ---- Captures ---------------------------------------------------------------

void frmDebug::buildCaptures(QGroupBox *frame) {
  struct Box {
    const char *caption; // empty: no caption of its own
    int column;
    int row;
  };
  // Row 2 is left for the read-outs. The two boxes with no caption sit in column 0, each with a
  // button to their right: Set Mode on row 1 and Download on row 3.
  static constexpr std::array<Box, kCapBoxes> kBoxes{{
      {"Samp Rate (k)", 0, 0},
      {"# Capture Buffs", 1, 0},
      {"Download Mode", 2, 0},
      {"", 0, 1},
      {"Trigger Source", 1, 1},
      {"Trigger Time (s)", 2, 1},
      {"", 0, 3},
  }};
  constexpr int kColumnWidth = 200;
  constexpr int kCaptionWidth = 112;
  constexpr int kBoxWidth = 72;
  auto rowY = [](int row) { return kFrameTop + 30 * row; };
  for (int i = 0; i < kCapBoxes; ++i) {
    const Box &b = kBoxes[static_cast<std::size_t>(i)];
    // A column is 200 pixels wide. In column 2 the caption starts at x 12 + 400 = 412 and its box
    // at 412 + 112 = 524.
    const int x = kInset + kColumnWidth * b.column;
    const QString caption = QString::fromLatin1(b.caption);
    QString userText = caption;
    // The two boxes without a caption get names of their own, so their accessible names are not
    // empty.
    if (i == kCapRunMode) {
      userText = QStringLiteral("Run mode");
    } else if (i == kCapNumber) {
      userText = QStringLiteral("Capture number");
    }
    QLineEdit *box = makeBox(frame, QStringLiteral("txtCapture"), userText,
                             i == kCapNumber ? QStringLiteral("1") : QString(), i);
    if (!caption.isEmpty()) {
      QLabel *label = makeLabel(frame, QStringLiteral("labCaptureCaption"), caption, i);
      label->setBuddy(box);
      place(label, x, rowY(b.row), kCaptionWidth, 24);
      place(box, x + kCaptionWidth, rowY(b.row), kBoxWidth, 24);
    } else {
      place(box, x, rowY(b.row), kBoxWidth, 24);
    }
    box->installEventFilter(this);
    connect(box, &QLineEdit::returnPressed, this, [this, i] { txtCapture_Enter(i); });
    txtCapture_[static_cast<std::size_t>(i)] = box;
  }
  cmdCapSetMode_ = makeButton(frame, QStringLiteral("cmdCapSetMode"), QStringLiteral("Set Mode"));
  // The button sits right of the box, at x 12 + 72 + 8 = 92, and one pixel above the box's row.
  fit(cmdCapSetMode_, kInset + kBoxWidth + 8, rowY(1) - 1, 92, kRowHeight);
  connect(cmdCapSetMode_, &QPushButton::clicked, this, &frmDebug::cmdCapSetMode_Click);

  const QStringList readouts{QStringLiteral("Cap Length (s)"), QStringLiteral("Captures"), QStringLiteral("Status")};
  for (int i = 0; i < 3; ++i) {
    const int x = kInset + kColumnWidth * i;
    QLabel *caption = makeLabel(frame, QStringLiteral("labCaptureReadoutCaption"), readouts[i], i);
    QLabel *value = makeLabel(frame, QStringLiteral("labCapture"), readouts[i], i);
    // The value label is named after its read-out, then emptied, so it shows nothing until the
    // first tick.
    value->setText(QString());
    place(caption, x, rowY(2), kCaptionWidth, 24);
    // A value label gets the rest of its column: 200 - 112 - 4 = 84 pixels.
    place(value, x + kCaptionWidth, rowY(2), kColumnWidth - kCaptionWidth - 4, 24);
    labCapture_[static_cast<std::size_t>(i)] = value;
  }
  cmdCapDownload_ = makeButton(frame, QStringLiteral("cmdCapDownload"), QStringLiteral("Download"));
  fit(cmdCapDownload_, kInset + kBoxWidth + 8, rowY(3) - 1, 92, kRowHeight);
  connect(cmdCapDownload_, &QPushButton::clicked, this, &frmDebug::cmdCapDownload_Click);

  txtCapData_ = named(new QPlainTextEdit(frame), QStringLiteral("txtCapData"), QStringLiteral("Capture data"));
  txtCapData_->setReadOnly(true);
  txtCapData_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtCapData_->setFont(fixedWidthFont());
  place(txtCapData_, kInset, rowY(4) + 4, 400, 200);
}

void frmDebug::setCaptureBoxEditing(int index, bool editing) {
  QLineEdit *box = txtCapture_[static_cast<std::size_t>(index)];
  // The mark is what fillCaptureBox checks. While it is set, the timer does not overwrite the
  // user's text.
  capEditing_[static_cast<std::size_t>(index)] = editing;
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, editing ? kEditingTint : QColor(Qt::white));
  box->setPalette(palette);
  if (editing) {
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
  }
}

void frmDebug::fillCaptureBox(int index, const std::string &text) {
  // Only boxes not marked as being edited take the value read from the instrument.
  if (!capEditing_[static_cast<std::size_t>(index)]) {
    txtCapture_[static_cast<std::size_t>(index)]->setText(instrumentText(text));
  }
}

void frmDebug::timCaptures_Timer() {
  const auto hold = holdSession();
  std::int32_t rate = 0;
  std::int32_t buffers = 0;
  std::int32_t downloadMode = 0;
  double length = 0;
  double reserved = 0;
  // Each of the three reads fills its own boxes only when it returns 0. After a failure, the last
  // values stay on show.
  if (GetCaptureSettings(api_, deviceId_, rate, buffers, length, reserved, downloadMode) == 0) {
    fillCaptureBox(kCapSampleRate, std::to_string(rate));
    fillCaptureBox(kCapBuffers, std::to_string(buffers));
    fillCaptureBox(kCapDownloadMode, std::to_string(downloadMode));
    labCapture_[0]->setText(instrumentText(displayNumberText(length, 3)));
  }
  std::int32_t runMode = 0;
  std::int32_t source = 0;
  double position = 0;
  double level = 0;
  bool rising = false;
  if (GetCaptureTrigger(api_, deviceId_, runMode, source, position, level, rising) == 0) {
    fillCaptureBox(kCapRunMode, std::to_string(runMode));
    fillCaptureBox(kCapTrigSource, std::to_string(source));
    // The trigger time is a decimal and goes through BoxNumberText, while the counts above go
    // through std::to_string.
    fillCaptureBox(kCapTrigTime, BoxNumberText(position));
  }
  std::int32_t number = 0;
  std::int32_t state = 0;
  if (GetCaptureStatus(api_, deviceId_, number, state) == 0) {
    labCapture_[1]->setText(QString::number(number));
    labCapture_[2]->setText(instrumentText(CaptureStateText(state)));
  }
}

void frmDebug::txtCapture_Enter(int index) {
  const auto hold = holdSession();
  const std::string text = txtCapture_[static_cast<std::size_t>(index)]->text().toStdString();
  switch (index) {
  case kCapSampleRate:
    SetCaptureSampleRate(api_, deviceId_, TextToLong(text));
    break;
  case kCapBuffers:
    SetCaptureBufferCount(api_, deviceId_, TextToLong(text));
    break;
  case kCapDownloadMode:
    SetCaptureDownloadMode(api_, deviceId_, TextToLong(text));
    break;
  case kCapTrigSource:
    SetCaptureTriggerSource(api_, deviceId_, TextToLong(text));
    break;
  case kCapTrigTime:
    SetCaptureTriggerPosition(api_, deviceId_, TextToDouble(text));
    break;
  default:
    return; // the run mode goes with "Set Mode", the capture number with "Download"
  }
  // Once the value is sent, the mark is cleared, so the next tick shows the instrument's own value
  // in the box.
  setCaptureBoxEditing(index, false);
}

void frmDebug::cmdCapSetMode_Click() {
  const auto hold = holdSession();
  // The run mode is sent only from this button, never on Return. The box text goes through
  // TextToLong.
  SetCaptureRunMode(api_, deviceId_, TextToLong(txtCapture_[kCapRunMode]->text().toStdString()));
}

void frmDebug::cmdCapDownload_Click() {
  const auto hold = holdSession();
  const QString typed = txtCapture_[kCapNumber]->text();
  CaptureData capture;
  // The capture number is converted with TextToDouble. The download's result is not checked: the
  // lines below are built either way.
  DownloadCapture(api_, deviceId_, TextToDouble(typed.toStdString()), capture);
  // The typed text is passed on as well as the converted number.
  const std::vector<std::string> lines = CaptureDownloadLines(instrumentBytes(typed), capture);
  QString text;
  // 32 characters a line is only an estimate, so that the joined text seldom needs to grow while
  // the lines are added.
  text.reserve(static_cast<qsizetype>(lines.size()) * 32);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != 0) {
      text += QLatin1Char('\n');
    }
    text += instrumentText(lines[i]);
  }
  txtCapData_->setPlainText(text);
}

} // namespace kv
