/*
 * Builds a page showing the controls of this library at fixed positions: four frames that group
 * command buttons, check boxes with radio buttons, labels, and hot-track boxes around line edits
 * next to images. Each control is created through gallery::place with an object name and geometry,
 * then set up through its typed setters, so plain, picture-bearing, disabled, focused and wrapped
 * variants sit side by side. Child positions are relative to the frame that holds them.
 */
#include "controls/controls1/kvGalleryPage1.h"

#include "controls/common/kvGallerySupport.h"

#include "controls/controls1/kvCheckBox.h"
#include "controls/controls1/kvCommandButton.h"
#include "controls/controls1/kvFrame.h"
#include "controls/controls1/kvHotTrack.h"
#include "controls/controls1/kvImage.h"
#include "controls/controls1/kvLabel.h"
#include "controls/controls1/kvRadioButton.h"

#include <QLineEdit>
#include <QPainter>

namespace kv {

namespace {

using gallery::Shape;

// Every sample picture here is the rounded-plus shape; only size and colour vary.
QImage samplePicture(int size, const QColor &colour) {
  return gallery::samplePicture(size, colour, Shape::RoundPlus);
}

template <class T> T *make(QWidget *parent, const char *name, int x, int y, int w, int h) {
  return gallery::place<T>(parent, name, x, y, w, h);
}

} // namespace

QWidget *kvGalleryPage1(QWidget *parent) {
  auto *page = new QWidget(parent);
  page->setObjectName("kvControlsPage");
  page->setAutoFillBackground(true);
  // 760 x 520 holds both columns of frames: 10 + 360 + 10 + 370 + 10 = 760 across, and the lower
  // frames end at 170 + 200 = 370 down.
  page->resize(760, 520);

  auto *buttons = make<kvFrame>(page, "fraButtons", 10, 10, 360, 150);
  buttons->setText("Command buttons");
  // y 28 puts the first row below the frame's caption.
  auto *b1 = make<kvCommandButton>(buttons, "butStart", 14, 28, 100, 30);
  // The & marks S as the mnemonic, drawn underlined through Qt::TextShowMnemonic.
  b1->setText("&Start");
  auto *b2 = make<kvCommandButton>(buttons, "butStop", 124, 28, 100, 30);
  b2->setText("Stop");
  b2->setPicture(samplePicture(16, QColor(200, 40, 40)));
  auto *b3 = make<kvCommandButton>(buttons, "butDisabled", 234, 28, 110, 30);
  b3->setText("Disabled");
  b3->setPicture(samplePicture(16, QColor(40, 120, 200)));
  // Disabled with a picture, to show the greyed picture next to the faded border and text.
  b3->setEnabled(false);
  auto *b4 = make<kvCommandButton>(buttons, "butTall", 14, 70, 100, 64);
  b4->setText("Picture on top");
  b4->setPicture(samplePicture(24, QColor(33, 161, 33)));
  b4->setPictureAlignment(ekv_pic_Top);
  auto *b5 = make<kvCommandButton>(buttons, "butRound", 124, 70, 220, 30);
  b5->setText("Rounded, focused");
  b5->setCornerRadius(12);
  // Requests focus for this button so its focus ring can be seen.
  b5->setFocus();

  auto *checks = make<kvFrame>(page, "fraChecks", 380, 10, 370, 150);
  checks->setText("Check boxes and radio buttons");
  // Centred, to show the other caption alignment beside the left-aligned frames.
  checks->setTextAlignment(eframe_Centered);
  auto *c1 = make<kvCheckBox>(checks, "chkOne", 14, 28, 180, 22);
  c1->setText("Show Min and Max");
  c1->setChecked(true);
  auto *c2 = make<kvCheckBox>(checks, "chkTwo", 14, 54, 180, 22);
  c2->setText("Use Averaged Readings");
  auto *c3 = make<kvCheckBox>(checks, "chkThree", 14, 80, 170, 22);
  c3->setText("Indeterminate");
  // Set through setCheckState, since setChecked knows only two states.
  c3->setCheckState(ekv_Indeterminate);
  auto *c4 = make<kvCheckBox>(checks, "chkFour", 14, 106, 170, 22);
  c4->setText("Disabled, checked");
  c4->setChecked(true);
  c4->setEnabled(false);
  auto *r1 = make<kvRadioButton>(checks, "optA", 200, 28, 150, 22);
  r1->setText("Continuous");
  r1->setChecked(true);
  auto *r2 = make<kvRadioButton>(checks, "optB", 200, 54, 150, 22);
  r2->setText("Cadence");
  // 46 px high gives room for two lines, as WordWrap is on by default.
  auto *c5 = make<kvCheckBox>(checks, "chkWrap", 200, 80, 150, 46);
  c5->setText("A longer caption that wraps onto a second line");

  auto *labels = make<kvFrame>(page, "fraLabels", 10, 170, 360, 200);
  labels->setText("Labels");
  auto *l1 = make<kvLabel>(labels, "labPlain", 14, 28, 330, 20);
  l1->setText("Plain label, left justified");
  auto *l2 = make<kvLabel>(labels, "labState", 14, 54, 160, 26);
  l2->setText("Ringing");
  l2->setTextHAlign(ekv_Center);
  l2->setTextVAlign(ekv_VCenter);
  l2->setColour_Foreground(kvRGB(120, 210, 120));
  l2->setColour_ForegroundHot(kvRGB(160, 235, 160));
  l2->setBorderWidth(1);
  l2->setCornerRadius(6);
  l2->setGradient_S(0.5);
  l2->setGradient_V(3.0);
  auto *l3 = make<kvLabel>(labels, "labRight", 184, 54, 160, 26);
  l3->setText("12.345 mA");
  l3->setTextHAlign(ekv_RightJustify);
  l3->setTextVAlign(ekv_VCenter);
  l3->setBorderWidth(1);
  l3->setCornerRadius(3);
  auto *l4 = make<kvLabel>(labels, "labPath", 14, 90, 330, 20);
  l4->setText("/home/user/Documents/Kv5220Ctl/Settings/Line tests/Long run/Settings.dat");
  l4->setIsPath(true);
  auto *l5 = make<kvLabel>(labels, "labWrap", 14, 116, 330, 70);
  l5->setText("A label with WordWrap on shows its text on as many lines as it needs, within its own "
              "rectangle, and can carry a border.");
  l5->setWordWrap(true);
  l5->setBorderWidth(1);
  l5->setBorderMargin(1);

  auto *edits = make<kvFrame>(page, "fraEdits", 380, 170, 370, 200);
  edits->setText("Hot-track edit boxes and images");
  for (int i = 0; i < 3; ++i) {
    // Every box is placed under the same name, then renamed with its index so the three names
    // differ.
    auto *htk = make<kvHotTrack>(edits, "htkSetting", 14, 30 + i * 34, 120, 26);
    htk->setObjectName(QString("htkSetting%1").arg(i));
    auto *edit = new QLineEdit(htk);
    edit->setObjectName(QString("txtSetting%1").arg(i));
    edit->setText(QString::number(20 + i * 5));
    // Names each edit for assistive tools, since it has no caption of its own.
    edit->setAccessibleName(QString("Setting %1").arg(i));
    htk->AttachToContainedControl(edit);
    auto *unit = make<kvLabel>(edits, "labUnit", 140, 30 + i * 34, 40, 26);
    // Only the first row reads Hz; the others read V.
    unit->setText(i == 0 ? "Hz" : "V");
    unit->setTextVAlign(ekv_VCenter);
  }
  auto *img = make<kvImage>(edits, "imgState", 220, 30, 48, 48);
  img->setPicture(samplePicture(40, QColor(40, 120, 200)));
  img->setPictureHot(samplePicture(40, QColor(248, 179, 48)));
  auto *img2 = make<kvImage>(edits, "imgDisabled", 290, 30, 48, 48);
  img2->setPicture(samplePicture(40, QColor(40, 120, 200)));
  // The same picture as imgState but disabled, for comparison side by side.
  img2->setEnabled(false);

  return page;
}

} // namespace kv
