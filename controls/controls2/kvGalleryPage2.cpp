/*
 * Builds the demonstration page by placing instances of each kvControls2 control at fixed
 * positions through gallery::place and filling them with sample entries, pictures and states.
 * Every control is created with the page as its parent, and the page is returned at 760 by 520.
 * Only the first combo box gets a Click handler, because kvComboBox leaves opening and closing its
 * list to the host.
 */
#include "controls/controls2/kvGalleryPage2.h"

#include "controls/common/kvGallerySupport.h"

#include "controls/controls2/kvComboBox.h"
#include "controls/controls2/kvControlButton.h"
#include "controls/controls2/kvListBox.h"
#include "controls/controls2/kvScrollBar.h"
#include "controls/controls2/kvTabStrip.h"

#include <QPainter>
#include <QWidget>

namespace kv {

namespace {

QImage sampleIcon(int size, const QColor &colour, int shape) {
  // Shape 0 gives a round picture; any other value gives a rounded square.
  return gallery::samplePicture(size, colour,
                                shape == 0 ? gallery::Shape::Round : gallery::Shape::RoundedSquare);
}

template <class T> T *make(QWidget *parent, const char *name, int x, int y, int w, int h) {
  return gallery::place<T>(parent, name, x, y, w, h);
}

} // namespace

QWidget *kvGalleryPage2(QWidget *parent) {
  auto *page = new QWidget(parent);
  page->setObjectName("kvControls2Page");
  page->setAutoFillBackground(true);
  page->resize(760, 520);

  auto *tabs = make<kvTabStrip>(page, "tabMain", 10, 10, 740, 170);
  const char *names[] = {"&General", "&Cadences", "&Settings", "&Input / Output", "Ca&pture", "C&onnection"};
  for (int i = 0; i < 6; ++i) {
    kvTabItem *tab = tabs->Add(names[i]);
    tab->setToolTipText(QString("Page %1").arg(i + 1));
  }
  tabs->TabItem(6)->setPicture(sampleIcon(16, QColor(200, 60, 60), 0));
  tabs->TabItem(2)->setPicture(sampleIcon(16, QColor(33, 161, 33), 1));
  tabs->TabItem(5)->setEnabled(false);
  tabs->setTabListIndex(3);
  // A second strip over the lower part of the first one, with its tabs at the bottom, drawn as
  // buttons, in two rows.
  auto *rows = make<kvTabStrip>(page, "tabRows", 20, 80, 360, 90);
  rows->setMultiRow(true);
  rows->setTabPosition(ekv_tabs_Bottom);
  rows->setTabStyle(ekv_tabstyle_Buttons);
  for (int i = 0; i < 6; ++i) {
    // The first three tabs go in row 1 and the last three in row 2; for i = 4 the label is "Row 2
    // tab 2".
    kvTabItem *tab = rows->Add(QString("Row %1 tab %2").arg(i < 3 ? 1 : 2).arg(i % 3 + 1));
    tab->setRowNum(i < 3 ? 1 : 2);
  }
  rows->setTabListIndex(5);

  auto *combo = make<kvComboBox>(page, "cmbDemo", 400, 60, 160, 24);
  for (const char *text : {"Sine", "Trapezoid", "Square", "Triangle", "Sawtooth"}) {
    combo->ListBoxCtrl()->Add(text);
  }
  // List indices are 1-based, so this selects Trapezoid.
  combo->setListIndex(2);
  // The box only raises Click; this handler chooses between opening and closing the list.
  QObject::connect(combo, &kvComboBox::Click, combo, [combo] {
    if (combo->IsDroppedDown()) {
      combo->HideDropDown();
    } else {
      combo->ShowDropDown();
    }
  });
  auto *combo2 = make<kvComboBox>(page, "cmbChevron", 570, 60, 160, 24);
  combo2->setArrowStyle(ekv_arrowstyle_Chevron);
  combo2->setText("Chevron arrow");
  auto *combo3 = make<kvComboBox>(page, "cmbDisabled", 400, 94, 160, 24);
  combo3->setText("Disabled");
  combo3->setEnabled(false);

  auto *list = make<kvListBox>(page, "lstHelp", 10, 200, 260, 300);
  list->setPictureColumn(true);
  list->setPictureWidth(16);
  list->setPictureHeight(16);
  list->setPictureColumnMinWidth(24);
  // Items are 1-based: this separator is item 1, then RING is item 2 and so on through FREQ at
  // item 8.
  list->Add("Commands")->setSeparator(kvListItem::SeparatorBar);
  const char *commands[] = {"RING", "PAUSE", "REPEAT", "LOOP", "END", "LEVEL", "FREQ"};
  for (int i = 0; i < 7; ++i) {
    kvListItem *item = list->AddWithTag(commands[i], QString::number(i));
    item->setToolTipText(QString("Help on %1").arg(commands[i]));
    // Pictures go on RING, LOOP and FREQ (i = 0, 3, 6). LOOP's odd i makes its picture a rounded
    // square, and the other two are round.
    if (i % 3 == 0) {
      item->setPicture(sampleIcon(16, QColor(40, 120, 200), i % 2));
    }
  }
  // Item 3 is PAUSE, drawn in red; item 6, END, is disabled.
  list->Item(3)->setColour_Text(kvRGB(200, 40, 40));
  list->Item(6)->setEnabled(false);
  // A separator with no text is measured 7 pixels tall, which gives a thin bar between the two
  // groups.
  list->Add("")->setSeparator(kvListItem::SeparatorBar);
  list->Add("Variables")->setSeparator(kvListItem::SeparatorBar);
  for (int i = 1; i <= 8; ++i) {
    list->Add(QString("Variable %1").arg(i));
  }
  // Item 4 is REPEAT.
  list->SelectOnly(4);

  auto *log = make<kvListBox>(page, "lstLog", 280, 200, 260, 140);
  for (int i = 1; i <= 5; ++i) {
    log->Add(QString("12:00:0%1 TX >21=25").arg(i));
  }

  auto *vbar = make<kvScrollBar>(page, "scrCapture0", 560, 200, 18, 200);
  vbar->setValue(30);
  auto *hbar = make<kvScrollBar>(page, "scrCapture1", 280, 360, 260, 18);
  hbar->setVertical(false);
  hbar->setValue(70);

  auto *close = make<kvControlButton>(page, "butClose", 600, 200, 120, 28);
  close->setText("Close");
  auto *arrow = make<kvControlButton>(page, "butArrow", 600, 238, 28, 28);
  arrow->setArrow(ekv_arrow_Up);
  auto *arrow2 = make<kvControlButton>(page, "butArrow2", 636, 238, 28, 28);
  arrow2->setArrow(ekv_arrow_Down);
  auto *drop = make<kvControlButton>(page, "butUpdate", 600, 276, 120, 28);
  drop->setText("Update");
  drop->setDropDown(true);
  auto *toggle = make<kvControlButton>(page, "butToggle", 600, 314, 120, 28);
  toggle->setText("Toggle (on)");
  toggle->setToggle(true);
  toggle->setValue(true);
  return page;
}

} // namespace kv
