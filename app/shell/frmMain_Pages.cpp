// The tab strip, the six pages and their controls. Each control gets its
// documented name and index as its object name ("txtSetting_0") and its
// accessible description ("txtSetting(0)"), and what a user reads beside it
// as its accessible name.
#include "app/shell/frmMain.h"

#include "app/panels/LineStatePictures.h"
#include "app/shell/frmMain_PageKit.h"
#include "controls/controls1/kvFrame.h"
#include "controls/controls1/kvHotTrack.h"
#include "controls/controls2/kvScrollBar.h"
#include "controls/controls2/kvTabStrip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextEdit>
#include <QVBoxLayout>

namespace kv {

using namespace pagekit;

// Builds the tab strip and its tabs, then each page through a table of member builders. Tab items
// are numbered from 1 and picTab from 0, so page i takes the text of tab i+1 as its name and
// ShowPage(tab) shows picTab[tab-1].
void frmMain::BuildPages() {
  tabMain = new kvTabStrip(this);
  nameControl(tabMain, "tabMain", "Pages");
  tabMain->setMultiRow(true);
  tabMain->setPictureWidth(16);
  tabMain->setPictureHeight(16);
  for (const char *text :
       {"General", "Terminal Configuration", "Settings", "Input / Output", "Capture", "Connection"}) {
    tabMain->Add(QString::fromLatin1(text));
  }
  setCentralWidget(tabMain);
  MakeImageLists();

  // The builders must stay in the same order as the tab texts above, since page i is named after
  // tab i+1.
  const std::array<QWidget *(frmMain::*)(), kPageCount> builders = {
      &frmMain::BuildGeneralPage,     &frmMain::BuildTerminalPage, &frmMain::BuildSettingsPage,
      &frmMain::BuildInputOutputPage, &frmMain::BuildCapturePage,  &frmMain::BuildConnectionPage};
  for (int i = 0; i < kPageCount; ++i) {
    QWidget *page = (this->*builders[static_cast<std::size_t>(i)])();
    // Parented to the strip rather than placed in a layout; LayoutPages gives each page its
    // geometry.
    page->setParent(tabMain);
    nameControl(page, indexedName("picTab", i), tabMain->TabItem(i + 1)->Text());
    page->setAutoFillBackground(true);
    picTab[static_cast<std::size_t>(i)] = page;
  }
  // The pages sit in the tab strip's client area, outside any layout of the
  // window, so the strip asks for the room the largest page needs.
  QSize least(0, 0);
  // Each entry was set by the loop above, so this is the largest minimum hint over all the pages.
  for (QWidget *page : picTab) {
    least = least.expandedTo(page->minimumSizeHint());
  }
  // Adds the tab rows and a margin to the largest page: a 700 x 500 page with 30 px of tab rows
  // asks for at least 708 x 570.
  tabMain->setMinimumSize(least + QSize(8, tabMain->TabRowsHeight() + 40));
  // The strip's click index goes straight to ShowPage, so it uses the same 1-based tab numbers.
  connect(tabMain, &kvTabStrip::Click, this, [this](int index, int) { ShowPage(index); });
  connect(tabMain, &kvTabStrip::DimensionChange, this, [this](int, int, int, int) { LayoutPages(); });
  // The strip already selects tab 1 here, so ShowPage(1) below only shows the General page and
  // lays it out.
  tabMain->setTabListIndex(1);
  ShowPage(1);
}

// Ignores tab numbers outside 1..kPageCount. Otherwise it selects the tab only when the strip
// shows another one, then makes just one page visible: tab 3 shows picTab[2], the Settings page.
void frmMain::ShowPage(int tab) {
  if (tab < 1 || tab > kPageCount) {
    return;
  }
  if (tabMain->TabListIndex() != tab) {
    tabMain->setTabListIndex(tab);
  }
  for (int i = 0; i < kPageCount; ++i) {
    picTab[static_cast<std::size_t>(i)]->setVisible(i == tab - 1);
  }
  LayoutPages();
}

// Gives every page the same rectangle: the strip's client area inset by 2 px on each side. With
// left 0 and right 100 the page starts at x 2 and is 96 px wide; a client narrower than 4 px gives
// width 0 rather than a negative width.
void frmMain::LayoutPages() {
  int top = 0, left = 0, right = 0, bottom = 0;
  tabMain->GetClientDimensions(top, left, right, bottom);
  const QRect client(left + 2, top + 2, std::max(0, right - left - 4), std::max(0, bottom - top - 4));
  for (QWidget *page : picTab) {
    // Entries still null are skipped.
    if (page) {
      page->setGeometry(client);
    }
  }
}

void frmMain::resizeEvent(QResizeEvent *event) {
  // The base class handles the event first; the pages then follow the strip's new client area.
  QMainWindow::resizeEvent(event);
  LayoutPages();
}

// Wraps a frameless, right-aligned SettingBox in a kvHotTrack and stores both at index in
// txtSetting and htSetting, replacing anything already there. Callers place htSetting[index] in
// their layouts; the returned box lives inside the wrapper.
SettingBox *frmMain::MakeSettingBox(int index, QWidget *parent, const QString &label, const QString &hint) {
  auto *hot = new kvHotTrack(parent);
  nameControl(hot, indexedName("htSetting", index), label);
  auto *box = new SettingBox(hot);
  nameControl(box, indexedName("txtSetting", index), label);
  box->setToolTip(hint);
  box->setFrame(false);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Wide enough for the sample "-00000.000"; the wrapper adds 6 px for the 3 px side margins and 4
  // px for the 2 px top and bottom margins set below, and may grow 24 px beyond its minimum.
  const int width = box->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 12;
  hot->setMinimumSize(width + 6, box->sizeHint().height() + 4);
  hot->setMaximumWidth(width + 30);
  auto *fill = new QHBoxLayout(hot);
  fill->setContentsMargins(3, 2, 3, 2);
  fill->addWidget(box);
  hot->AttachToContainedControl(box);
  txtSetting[static_cast<std::size_t>(index)] = box;
  htSetting[static_cast<std::size_t>(index)] = hot;
  return box;
}

// Makes and names a list without storing it; each caller keeps the pointer in its own array. The
// minimum width fits the sample text plus 30 px, and some callers change it afterwards.
kvComboBox *frmMain::MakeCombo(const QString &array, int index, QWidget *parent, const QString &label,
                               const QString &hint) {
  auto *box = new kvComboBox(parent);
  nameControl(box, indexedName(array, index), label);
  box->setToolTip(hint);
  box->setMinimumHeight(box->fontMetrics().height() + 10);
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("At either 180 or 360 deg.")) + 30);
  box->setFocusPolicy(Qt::StrongFocus);
  box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  return box;
}

// Three columns: the meters, then impedance above line state, then the generator spanning both
// rows. Stretch 3:2:2 splits 700 px of spare width roughly as 300, 200 and 200; the empty row 2
// takes spare height.
QWidget *frmMain::BuildGeneralPage() {
  auto *page = new QWidget;
  auto *grid = new QGridLayout(page);
  grid->setContentsMargins(8, 8, 8, 8);
  grid->setSpacing(8);
  // Built in this order: the tab order follows the order the controls are made in.
  grid->addWidget(BuildMeterFrame(page, 0, "Line Voltage"), 0, 0);
  grid->addWidget(BuildMeterFrame(page, 1, "Loop Current"), 1, 0);
  auto *right = new QVBoxLayout;
  right->addWidget(BuildImpedanceFrame(page));
  right->addWidget(BuildLineStateFrame(page));
  grid->addLayout(right, 0, 1, 2, 1);

  grid->addWidget(BuildGeneratorFrame(page), 0, 2, 2, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 2);
  grid->setRowStretch(2, 1);
  return page;
}

// Line voltage (which 0) or loop current (which 1): a dc and an ac meter side
// by side, with their options below.
QWidget *frmMain::BuildMeterFrame(QWidget *page, int which, const QString &caption) {
  // which picks the names and the slots: voltage fills lmMeasure 0-1 and chkMeters 0-1, current
  // fills lmMeasure 2-3 and chkMeters 2-3 plus chkMeters[4]; butMeters[which] holds the reset
  // button.
  auto *frame = makeFrame(page, which == 0 ? "fraVoltage" : "fraCurrent", caption);
  auto *lay = new QGridLayout(frame);
  frameMargins(lay);
  for (int k = 0; k < 2; ++k) {
    // k 0 is the dc meter and k 1 the rms meter, so index 3 is the loop current rms meter.
    const int index = which * 2 + k;
    auto *meter = new kvLevelMeter(frame);
    const QString what = (which == 0 ? QString("Line voltage") : QString("Loop current")) +
                         (k == 0 ? QString(" (dc)") : QString(" (rms)"));
    nameControl(meter, indexedName("lmMeasure", index), what);
    meter->setMinimumSize(150, 180);
    meter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lmMeasure[static_cast<std::size_t>(index)] = meter;
    lay->addWidget(meter, 0, k);
  }
  auto *reset = new kvCommandButton(frame);
  nameControl(reset, indexedName("butMeters", which), "Reset Min/Max");
  reset->setText("Reset Min/Max");
  reset->setMinimumSize(110, reset->fontMetrics().height() + 12);
  reset->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  butMeters[static_cast<std::size_t>(which)] = reset;
  chkMeters[static_cast<std::size_t>(which * 2)] =
      makeCheck(frame, "chkMeters", which * 2, "Show Minimum and Maximum");
  chkMeters[static_cast<std::size_t>(which * 2 + 1)] =
      makeCheck(frame, "chkMeters", which * 2 + 1, "Use Averaged Readings");
  lay->addWidget(chkMeters[static_cast<std::size_t>(which * 2)], 1, 0);
  lay->addWidget(chkMeters[static_cast<std::size_t>(which * 2 + 1)], 2, 0);
  lay->addWidget(reset, 1, 1, Qt::AlignRight);
  if (which == 1) {
    chkMeters[4] = makeCheck(frame, "chkMeters", 4, "Low Current Range (uA)");
    lay->addWidget(chkMeters[4], 2, 1);
  }
  // The meters' row takes the spare height.
  lay->setRowStretch(0, 1);
  return frame;
}

// The load impedance readings.
QWidget *frmMain::BuildImpedanceFrame(QWidget *page) {
  // Four caption/value rows; each value's accessible name is its caption less the last character,
  // so "Phase:" becomes "Phase". Row 3, the R / L / C reading, gets two lines of height.
  auto *imp = makeFrame(page, "fraImpedance", "Load Impedance");
  auto *impLay = new QGridLayout(imp);
  frameMargins(impLay);
  const char *impCaptions[] = {"DC Resistance:", "AC Impedance |Z|:", "Phase:", "R / L / C:"};
  for (int i = 0; i < 4; ++i) {
    auto *caption = makeLabel(imp, indexedName("labImpCaption", i), impCaptions[i]);
    auto *value = makeLabel(imp, indexedName("labImpReading", i), "n/a");
    value->setAccessibleName(QString::fromLatin1(impCaptions[i]).chopped(1));
    value->setAccessibleDescription(QString("labImpReading(%1)").arg(i));
    value->setMinimumWidth(120);
    value->setMinimumHeight(value->fontMetrics().lineSpacing() * (i == 3 ? 2 : 1) + 6);
    value->setWordWrap(true);
    labImpReading[static_cast<std::size_t>(i)] = value;
    impLay->addWidget(caption, i, 0, Qt::AlignTop);
    impLay->addWidget(value, i, 1);
  }
  chkMeters[5] = makeCheck(imp, "chkMeters", 5, "Use Averaged Readings");
  impLay->addWidget(chkMeters[5], 4, 0, 1, 2);
  impLay->setColumnStretch(1, 1);
  // The empty row 5 below the check box takes spare height.
  impLay->setRowStretch(5, 1);
  return imp;
}

// Fills imgLineState, labState[0] and cmbSettings[0], and loads the line state pictures into
// imglstLineState.
QWidget *frmMain::BuildLineStateFrame(QWidget *page) {
  auto *state = makeFrame(page, "fraLineState", "Line State");
  auto *stateLay = new QGridLayout(state);
  frameMargins(stateLay);
  imgLineState = new kvImage(state);
  nameControl(imgLineState, "imgLineState", "Line state picture");
  imgLineState->setFixedSize(kLineStatePictureSize, kLineStatePictureSize);
  // The pictures carry twice the pixels of their size: drawn into the box,
  // they stay sharp on a screen scaled to 200 %.
  imgLineState->setStretch(true);
  imglstLineState = lineStatePictures();
  labState[0] = makeLabel(state, "labState_0", "n/a");
  labState[0]->setAccessibleName("Line state");
  labState[0]->setAccessibleDescription("labState(0)");
  // The state reads as a coloured badge beside the picture.
  labState[0]->setMinimumSize(110, labState[0]->fontMetrics().height() + 14);
  labState[0]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  labState[0]->setTextHAlign(ekv_Center);
  labState[0]->setTextVAlign(ekv_VCenter);
  labState[0]->setCornerRadius(6);
  QFont stateFont = labState[0]->Font();
  stateFont.setBold(true);
  labState[0]->setFont(stateFont);
  cmbSettings[0] = MakeCombo("cmbSettings", 0, state, "Off-Hook Action",
                             "What the instrument does when the line goes off-hook while ringing.");
  stateLay->addWidget(imgLineState, 0, 0, Qt::AlignVCenter);
  stateLay->addWidget(labState[0], 0, 1, Qt::AlignVCenter);
  stateLay->addWidget(makeLabel(state, "labOffHookAction", "Off-Hook Action:"), 1, 0, 1, 2);
  stateLay->addWidget(cmbSettings[0], 2, 0, 1, 2);
  stateLay->setColumnStretch(1, 1);
  stateLay->setRowStretch(3, 1);
  return state;
}

} // namespace kv
