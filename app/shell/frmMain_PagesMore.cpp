// The Terminal Configuration, Settings, Input / Output, Capture and
// Connection pages, and the small pictures of the window's image lists.
#include "app/shell/frmMain.h"

#include "app/panels/TerminalArtwork.h"
#include "app/shell/frmMain_PageKit.h"
#include "controls/controls1/kvHotTrack.h"
#include "controls/controls2/kvScrollBar.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kv {

using namespace pagekit;

namespace {

// A labelled setting box row: caption, box, units.
void addBoxRow(QGridLayout *lay, int row, QWidget *caption, QWidget *box, QWidget *units = nullptr) {
  // Caption in column 0, box in column 1, units in column 2; a null units pointer leaves column 2
  // of that row empty.
  lay->addWidget(caption, row, 0);
  lay->addWidget(box, row, 1);
  if (units) {
    lay->addWidget(units, row, 2);
  }
}

// The "not connected" marker of the Connection tab: a small warning sign.
QImage notConnectedIcon() {
  // 32 x 32 pixels at pixel ratio 2 paint as a 16 x 16 picture, so the drawing coordinates run
  // from 0 to 16: the triangle spans x 1.2 to 14.8 and y 1.5 to 14.
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2.0);
  // A new QImage holds uninitialised pixels; filling with transparent keeps the corners outside
  // the triangle clear.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPolygonF triangle;
  triangle << QPointF(8, 1.5) << QPointF(14.8, 14) << QPointF(1.2, 14);
  p.setPen(QPen(QColor(150, 90, 0), 1));
  p.setBrush(QColor(255, 200, 40));
  p.drawPolygon(triangle);
  // Round caps turn the line into the stroke of an exclamation mark and the single point at y 12
  // into its dot.
  p.setPen(QPen(Qt::black, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
  p.drawPoint(QPointF(8, 12));
  return image;
}

} // namespace

// Clears the list first, so repeated calls do not pile up copies of the marker. The terminal
// artwork's pixel ratio is rounded up to a whole number: 1.25 gives 2, so it is never drawn with
// fewer pixels than the screen shows.
void frmMain::MakeImageLists() {
  imglst1616.images.clear();
  imglst1616.images.push_back(notConnectedIcon());
  // The terminal page's pictures, drawn for the screen's pixel ratio.
  MakeTerminalArtwork(imglstConfig, imglst1616, std::ceil(qApp->devicePixelRatio()));
}

// The schematic picture keeps its minimum size at the top left; column 1 and row 1, which hold
// nothing, take all spare room. The controls made below have picConfig as parent and no layout, so
// each is sized here with resize.
QWidget *frmMain::BuildTerminalPage() {
  auto *page = new QWidget;
  auto *outer = new QVBoxLayout(page);
  outer->setContentsMargins(8, 8, 8, 8);
  auto *frame = makeFrame(page, "fraTerminals", "Terminal Configuration");
  auto *lay = new QGridLayout(frame);
  frameMargins(lay);
  const kvColour kSchematicSurface = kvRGB(255, 255, 255);
  // The schematic is drawn at fixed pixel positions; the switches, the feed
  // list, the generator button and the readings sit on it (clsTerminals
  // places them), so they are children of the picture and of no layout.
  picConfig = new PictureBox(frame);
  nameControl(picConfig, "picConfig", "Terminal schematic");
  picConfig->setMinimumHint(QSize(664, 344));
  lay->addWidget(picConfig, 0, 0, Qt::AlignLeft | Qt::AlignTop);
  lay->setColumnStretch(1, 1);
  lay->setRowStretch(1, 1);

  // Two captions read "Opened"; the accessible names tell the plus and minus switches apart. The
  // six entries fill chkConfig 0-5 in this order.
  const char *captions[] = {"Grounded", "Opened", "Opened", "Shorted", "External", "Reversed"};
  const char *names[] = {"Ground switch: Grounded", "Open plus switch: Opened",  "Open minus switch: Opened",
                         "Short switch: Shorted",   "External switch: External", "Reverse switch: Reversed"};
  for (int i = 0; i < 6; ++i) {
    kvCheckBox *box = makeCheck(picConfig, "chkConfig", i, captions[i]);
    box->setAccessibleName(names[i]);
    box->setColour_Background(kSchematicSurface); // the schematic is white under every theme
    box->setColour_BackgroundHot(kSchematicSurface);
    // No layout sizes these boxes, so each takes its own minimum size.
    box->resize(box->minimumSize());
    chkConfig[static_cast<std::size_t>(i)] = box;
  }

  // The list ends before the "(total)" written beside it.
  cmbConfig[0] = MakeCombo("cmbConfig", 0, picConfig, "Feed Resistance (total)",
                           "Feed resistance in series with the line.");
  // MakeCombo set a minimum for its long sample text; clearing it lets the resize below go
  // narrower. The width is the width of "3300 ohms" plus 26, capped at 84: 50 px of text gives 76,
  // 70 px gives 84.
  cmbConfig[0]->setMinimumWidth(0);
  cmbConfig[0]->resize(std::min(84, cmbConfig[0]->fontMetrics().horizontalAdvance("3300 ohms") + 26),
                       cmbConfig[0]->minimumHeight());

  // Button 4 has no text; its minimum is cleared so the fixed 28 x 28 size below holds.
  kvCommandButton *generatorButton = MakeButton(4, picConfig, "", "Click to turn on");
  generatorButton->setAccessibleName("Turn the generator on");
  generatorButton->setMinimumSize(0, 0);
  generatorButton->resize(28, 28);

  const QString readingSample = QStringLiteral("-000.0 dc");
  // Makes labState[index] as a centred reading with black text on the white surface, three lines
  // tall and as wide as "-000.0 dc" plus 8 px. It is called only below, so its reference captures
  // stay valid.
  const auto reading = [&](int index, const QString &what) {
    kvLabel *lab = makeLabel(picConfig, indexedName("labState", index), "");
    lab->setAccessibleName(what);
    lab->setWordWrap(true);
    lab->setTextHAlign(ekv_Center);
    lab->setColour_Background(kSchematicSurface);
    lab->setColour_Text(kvRGB(0, 0, 0));
    lab->setMinimumSize(0, 0);
    lab->resize(lab->fontMetrics().horizontalAdvance(readingSample) + 8, lab->fontMetrics().lineSpacing() * 3 + 6);
    labState[static_cast<std::size_t>(index)] = lab;
  };
  // Slots 5 and 6; slots 0 to 4 are set on the General, Settings and Input / Output pages.
  reading(5, "Line voltage");
  reading(6, "Loop current");

  outer->addWidget(frame, 1);
  return page;
}

// Two frames side by side, each top-aligned with equal stretch: measurement boxes 5 to 7 with the
// integration time in use, and off-hook boxes 8 to 12 with their units.
QWidget *frmMain::BuildSettingsPage() {
  auto *page = new QWidget;
  auto *outer = new QHBoxLayout(page);
  outer->setContentsMargins(8, 8, 8, 8);
  outer->setSpacing(8);

  auto *meas = makeFrame(page, "fraMeasurementSettings", "Measurement Settings:");
  auto *mlay = new QGridLayout(meas);
  frameMargins(mlay);
  struct Row {
    int box;
    const char *label;
    const char *hint;
  };
  const Row measRows[] = {
      {5, "Min. Integration Time (ms)", "Shortest time a reading is integrated over."},
      {6, "Min. Integration Cycles", "Fewest generator cycles a reading is integrated over."},
      {7, "Averaging Length", "Number of readings in the averaged values."},
  };
  int row = 0;
  for (const Row &r : measRows) {
    // The box comes first, so htSetting[r.box] is set by the time addBoxRow reads it.
    MakeSettingBox(r.box, meas, r.label, r.hint);
    addBoxRow(mlay, row++, makeLabel(meas, indexedName("labSetting", r.box), r.label),
              htSetting[static_cast<std::size_t>(r.box)]);
  }
  labState[2] = makeLabel(meas, "labState_2", "n/a");
  labState[2]->setAccessibleName("Integration time in use");
  // labState[2] shows the integration time, placed in the box column like a setting.
  addBoxRow(mlay, row++, makeLabel(meas, "labIntTime", "Integration Time in Use (ms)"), labState[2]);
  mlay->setRowStretch(row, 1);

  auto *hook = makeFrame(page, "fraOffHook", "Off-Hook Detection");
  auto *hlay = new QGridLayout(hook);
  frameMargins(hlay);
  const Row hookRows[] = {
      {8, "Current Threshold", "Off-hook current threshold, used while ringing is off."},
      {9, "Current Delay", "Time a new state must be stable before it is reported."},
      {10, "Resistance Threshold", "DC resistance threshold for off-hook, used while ringing is on."},
      {11, "Ringing Cycles", "Number of ringing cycles to measure over."},
      {12, "Blind Time", "How long current and impedance measurements are ignored when ringing is turned on or off."},
  };
  // One unit per off-hook row, in the order of hookRows; an empty string means no units.
  const char *units[] = {"mA", "ms", "k Ohms", "", "ms"};
  row = 0;
  for (int i = 0; i < 5; ++i) {
    const Row &r = hookRows[i];
    MakeSettingBox(r.box, hook, r.label, r.hint);
    kvLabel *unit = nullptr;
    // The first three units are stored in labUnits 0-2 and sized for the widest, "k Ohms", so the
    // units column lines up. After that a label is made only for a non-empty unit: row 3 gets
    // none, row 4 gets "ms" as labUnitsBlind.
    if (i < 3) {
      unit = makeLabel(hook, indexedName("labUnits", i), units[i]);
      unit->setAccessibleDescription(QString("labUnits(%1)").arg(i));
      unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance("k Ohms") + 10);
      labUnits[static_cast<std::size_t>(i)] = unit;
    } else if (units[i][0] != 0) {
      unit = makeLabel(hook, QString("labUnitsBlind"), units[i]);
    }
    addBoxRow(hlay, row++, makeLabel(hook, indexedName("labSetting", r.box), r.label),
              htSetting[static_cast<std::size_t>(r.box)], unit);
  }
  // Spare height goes below the last row.
  hlay->setRowStretch(row, 1);
  // Captions, units and the integration time read on the line of their box.
  for (QWidget *frame : {static_cast<QWidget *>(meas), static_cast<QWidget *>(hook)}) {
    // findChildren finds every kvLabel made in the frame so far, the units and labState[2]
    // included.
    for (kvLabel *label : frame->findChildren<kvLabel *>()) {
      label->setTextVAlign(ekv_VCenter);
    }
  }

  outer->addWidget(meas, 1, Qt::AlignTop);
  outer->addWidget(hook, 1, Qt::AlignTop);
  return page;
}

// Digital outputs take cmbSettings 5-7 in columns 0-1; inputs A and B take pairs from 8+2i, so 8-9
// and 10-11, with headers in row 0 and their own rows 1-2 across columns 2-5. The BNC frame below
// uses cmbSettings 12-13.
QWidget *frmMain::BuildInputOutputPage() {
  auto *page = new QWidget;
  auto *outer = new QVBoxLayout(page);
  outer->setContentsMargins(8, 8, 8, 8);
  outer->setSpacing(8);

  auto *dig = makeFrame(page, "fraDigital", "Digital");
  auto *dlay = new QGridLayout(dig);
  frameMargins(dlay);
  const char *outs[] = {"Output A", "Output B", "Output C"};
  for (int i = 0; i < 3; ++i) {
    cmbSettings[static_cast<std::size_t>(5 + i)] =
        MakeCombo("cmbSettings", 5 + i, dig, outs[i], QString("Function of digital %1.").arg(outs[i]).toLower());
    dlay->addWidget(makeLabel(dig, indexedName("labOut", i), QString(outs[i]) + ":"), i, 0);
    dlay->addWidget(cmbSettings[static_cast<std::size_t>(5 + i)], i, 1);
  }
  dlay->addWidget(makeLabel(dig, "labStartEdge", "Start on edge"), 0, 3);
  dlay->addWidget(makeLabel(dig, "labStopEdge", "Stop on edge"), 0, 4);
  dlay->addWidget(makeLabel(dig, "labPinState", "Pin"), 0, 5);
  const char *ins[] = {"Input A (generator)", "Input B (cadence)"};
  for (int i = 0; i < 2; ++i) {
    const int start = 8 + 2 * i;
    cmbSettings[static_cast<std::size_t>(start)] =
        MakeCombo("cmbSettings", start, dig, QString(ins[i]) + " start edge", "Edge that starts it.");
    cmbSettings[static_cast<std::size_t>(start + 1)] =
        MakeCombo("cmbSettings", start + 1, dig, QString(ins[i]) + " stop edge", "Edge that stops it.");
    for (int k = 0; k < 2; ++k) {
      cmbSettings[static_cast<std::size_t>(start + k)]->setMinimumWidth(110);
    }
    // The pin states fill labState 3 and 4.
    kvLabel *pin = makeLabel(dig, indexedName("labState", 3 + i), "n/a");
    pin->setAccessibleName(QString(ins[i]) + " pin state");
    pin->setMinimumWidth(60);
    labState[static_cast<std::size_t>(3 + i)] = pin;
    dlay->addWidget(makeLabel(dig, indexedName("labIn", i), QString(ins[i]) + ":"), i + 1, 2);
    dlay->addWidget(cmbSettings[static_cast<std::size_t>(start)], i + 1, 3);
    dlay->addWidget(cmbSettings[static_cast<std::size_t>(start + 1)], i + 1, 4);
    dlay->addWidget(pin, i + 1, 5);
  }
  // The empty column 6 takes the spare width.
  dlay->setColumnStretch(6, 1);

  auto *bnc = makeFrame(page, "fraBnc", "Analog (BNC)");
  auto *blay = new QGridLayout(bnc);
  frameMargins(blay);
  // One port: its caption with the analog limit, then mode, gain and the
  // description of the mode. `what` names the controls for screen readers.
  const auto bncRow = [&](int row, int list, int box, int info, const QString &caption, const QString &what) {
    blay->addWidget(makeLabel(bnc, indexedName("labBnc", info), caption), row, 0, 1, 4);
    kvComboBox *mode = MakeCombo("cmbSettings", list, bnc, what + " mode", what + " mode");
    mode->setMinimumWidth(mode->fontMetrics().horizontalAdvance("Ringing Generator Output (AC + DC)") + 40);
    cmbSettings[static_cast<std::size_t>(list)] = mode;
    blay->addWidget(makeLabel(bnc, indexedName("labBncMode", info), "Mode:"), row + 1, 0);
    blay->addWidget(mode, row + 1, 1);
    MakeSettingBox(box, bnc, what + " gain", "Negative values of gain can be used to invert the output or input.");
    blay->addWidget(makeLabel(bnc, indexedName("labBncGain", info), "Gain:"), row + 1, 2);
    blay->addWidget(htSetting[static_cast<std::size_t>(box)], row + 1, 3);
    kvLabel *description = makeLabel(bnc, indexedName("labBNCinfo", info), "");
    description->setAccessibleName(what + " description");
    description->setWordWrap(true);
    description->setMinimumHeight(description->fontMetrics().lineSpacing() * 2 + 8);
    description->setMinimumWidth(200);
    labBNCinfo[static_cast<std::size_t>(info)] = description;
    blay->addWidget(description, row + 2, 1, 1, 4);
  };
  bncRow(0, 12, 13, 0, "Output (maximum output is +/- 3V)", "BNC output");
  bncRow(3, 13, 14, 1, "Input (maximum input is +/- 4V)", "BNC input");
  // Row 6, below both ports, spanning all five columns.
  blay->addWidget(makeLabel(bnc, "labBncGainNote", "Negative values of gain can be used to invert the output or input."),
                  6, 0, 1, 5);
  blay->setColumnStretch(4, 1);

  // Captions and pin states sit level with the lists beside them; the
  // descriptions, which may wrap, start at their top.
  for (kvLabel *label : page->findChildren<kvLabel *>()) {
    // The loop runs after both frames are built, so it reaches every label on the page, the
    // digital ones included, since findChildren searches all descendants.
    if (label != labBNCinfo[0] && label != labBNCinfo[1]) {
      label->setTextVAlign(ekv_VCenter);
    }
  }
  outer->addWidget(dig);
  outer->addWidget(bnc);
  outer->addStretch(1);
  return page;
}

// A control frame above a picture with its scroll bars; the picture takes all spare height. The
// start button spans two rows in column 0, label/list pairs fill columns 1 to 6, and the status,
// spanning both rows, takes the spare width in column 7.
QWidget *frmMain::BuildCapturePage() {
  auto *page = new QWidget;
  auto *outer = new QVBoxLayout(page);
  outer->setContentsMargins(8, 8, 8, 8);
  // The capture controls, in one frame above the picture.
  auto *controls = makeFrame(page, "fraCaptureControl", "Capture Control");
  auto *bar = new QGridLayout(controls);
  frameMargins(bar);
  const auto caption = [controls](const QString &objectName, const QString &text) {
    kvLabel *label = makeLabel(controls, objectName, text);
    label->setTextVAlign(ekv_VCenter);
    return label;
  };
  butCapture[0] = new kvCommandButton(controls);
  nameControl(butCapture[0], indexedName("butCapture", 0), "Start capture");
  butCapture[0]->setText("Start");
  butCapture[0]->setMinimumSize(80, butCapture[0]->fontMetrics().height() + 12);
  butCapture[0]->setFocusPolicy(Qt::StrongFocus);
  // The lists are made in the order 0, 1, 3, 2; the trigger source goes in row 0 and the polarity
  // in row 1.
  cmbCaptures[0] = MakeCombo("cmbCaptures", 0, controls, "Capture Mode", "Single capture or repeated captures.");
  cmbCaptures[1] = MakeCombo("cmbCaptures", 1, controls, "Capture Span", "Length of the capture.");
  cmbCaptures[3] = MakeCombo("cmbCaptures", 3, controls, "Trigger Source", "What starts the capture.");
  cmbCaptures[2] = MakeCombo("cmbCaptures", 2, controls, "Trigger Polarity", "Edge of the trigger level.");
  // Runs over every entry of cmbCaptures, so each must have been made just above.
  for (kvComboBox *c : cmbCaptures) {
    c->setMinimumWidth(c->fontMetrics().horizontalAdvance("In 'A' Falling") + 40);
  }
  // Setting boxes 15 and 16; their hot-track wrappers are placed in column 6 below.
  MakeSettingBox(15, controls, "Trigger Position (s)", "Negative values place the trigger before the capture.");
  MakeSettingBox(16, controls, "Trigger Level", "Trigger level in volts or milliamperes.");
  labCapStatus[0] = caption("labCapStatus_0", "n/a");
  labCapStatus[0]->setAccessibleName("Capture state");
  // Wide enough for a long sample status line.
  labCapStatus[0]->setMinimumWidth(labCapStatus[0]->fontMetrics().horizontalAdvance("Capture #255, Waiting for trigger...") + 8);
  labCapStatus[0]->setWordWrap(true);
  bar->addWidget(butCapture[0], 0, 0, 2, 1);
  bar->addWidget(caption("labCapMode", "Mode:"), 0, 1);
  bar->addWidget(cmbCaptures[0], 0, 2);
  bar->addWidget(caption("labCapSpan", "Span:"), 1, 1);
  bar->addWidget(cmbCaptures[1], 1, 2);
  bar->addWidget(caption("labTrigSource", "Trigger Source:"), 0, 3);
  bar->addWidget(cmbCaptures[3], 0, 4);
  bar->addWidget(caption("labTrigPolarity", "Polarity:"), 1, 3);
  bar->addWidget(cmbCaptures[2], 1, 4);
  bar->addWidget(caption("labTrigPosition", "Trigger Position (s):"), 0, 5);
  bar->addWidget(htSetting[15], 0, 6);
  bar->addWidget(caption("labTrigLevel", "Trigger Level:"), 1, 5);
  bar->addWidget(htSetting[16], 1, 6);
  bar->addWidget(labCapStatus[0], 0, 7, 2, 1);
  bar->setColumnStretch(7, 1);
  outer->addWidget(controls);

  // The capture picture fills the rest of the page, its scroll bars beside it.
  auto *graph = new QGridLayout;
  // No spacing, so the scroll bars touch the picture; cell (1,1) stays empty as the corner.
  graph->setSpacing(0);
  picCapture = CreateCapturePicture(page);
  scrCapture[0] = new kvScrollBar(page);
  nameControl(scrCapture[0], indexedName("scrCapture", 0), "Capture vertical scroll");
  scrCapture[0]->setVertical(true);
  scrCapture[0]->setFixedWidth(18);
  scrCapture[1] = new kvScrollBar(page);
  nameControl(scrCapture[1], indexedName("scrCapture", 1), "Capture horizontal scroll");
  scrCapture[1]->setVertical(false);
  scrCapture[1]->setFixedHeight(18);
  graph->addWidget(picCapture, 0, 0);
  graph->addWidget(scrCapture[0], 0, 1);
  graph->addWidget(scrCapture[1], 1, 0);
  outer->addLayout(graph, 1);
  return page;
}

// Connection at the top left, device information at the top right, errors across the bottom;
// column 1 and row 1 take the spare room.
QWidget *frmMain::BuildConnectionPage() {
  auto *page = new QWidget;
  auto *outer = new QGridLayout(page);
  outer->setContentsMargins(8, 8, 8, 8);
  outer->setSpacing(8);

  auto *conn = makeFrame(page, "fraConnection", "Connection");
  auto *clay = new QGridLayout(conn);
  frameMargins(clay);
  cmbConnection = new kvComboBox(conn);
  nameControl(cmbConnection, "cmbConnection", "Serial port");
  cmbConnection->setMinimumSize(cmbConnection->fontMetrics().horizontalAdvance("(none available)") + 50,
                                cmbConnection->fontMetrics().height() + 10);
  cmbConnection->setFocusPolicy(Qt::StrongFocus);
  labConnectionStatus = makeLabel(conn, "labConnectionStatus", "(no connection)");
  labConnectionStatus->setAccessibleName("Connection status");
  labConnectionStatus->setWordWrap(true);
  // Tall enough for six lines of wrapped status text.
  labConnectionStatus->setMinimumSize(200, labConnectionStatus->fontMetrics().lineSpacing() * 6 + 10);
  butConnection = new kvCommandButton(conn);
  nameControl(butConnection, "butConnection", "Connect");
  butConnection->setText("Connect");
  butConnection->setMinimumSize(110, butConnection->fontMetrics().height() + 14);
  butConnection->setFocusPolicy(Qt::StrongFocus);
  clay->addWidget(makeLabel(conn, "labPort", "Port:"), 0, 0);
  clay->addWidget(cmbConnection, 0, 1);
  clay->addWidget(butConnection, 1, 1);
  clay->addWidget(labConnectionStatus, 2, 0, 1, 2);
  // Why a serial port that is present is not in the list; shown only then.
  labPortPermissions = makeLabel(conn, "labPortPermissions", QString());
  labPortPermissions->setAccessibleName("Serial port permissions");
  labPortPermissions->setWordWrap(true);
  labPortPermissions->setMinimumWidth(200);
  labPortPermissions->setVisible(false);
  clay->addWidget(labPortPermissions, 3, 0, 1, 2);
  clay->setRowStretch(4, 1);

  auto *info = makeFrame(page, "fraDeviceInfo", "Device Information");
  auto *ilay = new QGridLayout(info);
  frameMargins(ilay);
  picDeviceInfo = new PictureBox(info);
  nameControl(picDeviceInfo, "picDeviceInfo", "Device information");
  // At least 380 px wide and 14 text lines tall.
  picDeviceInfo->setMinimumHint(QSize(380, picDeviceInfo->fontMetrics().height() * 14));
  // Each paint is handed to PaintDeviceInfo with the painter and the picture's size.
  picDeviceInfo->setPainter([this](QPainter &p, const QSize &size) { PaintDeviceInfo(p, size); });
  ilay->addWidget(picDeviceInfo, 0, 0);

  auto *errs = makeFrame(page, "fraErrors", "Errors");
  auto *elay = new QGridLayout(errs);
  frameMargins(elay);
  rtbErrors = new QTextEdit(errs);
  nameControl(rtbErrors, "rtbErrors", "Errors");
  // The user can read and select the errors but not edit them.
  rtbErrors->setReadOnly(true);
  rtbErrors->setMinimumHeight(120);
  elay->addWidget(rtbErrors, 0, 0);

  outer->addWidget(conn, 0, 0);
  outer->addWidget(info, 0, 1);
  outer->addWidget(errs, 1, 0, 1, 2);
  outer->setColumnStretch(1, 1);
  outer->setRowStretch(1, 1);
  return page;
}

} // namespace kv
