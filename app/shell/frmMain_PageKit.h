// Small helpers the main window's pages share to make and name controls.
#pragma once

#include "app/utility/ui/qtControlNames.h"
#include "controls/controls1/kvCheckBox.h"
#include "controls/controls1/kvFrame.h"
#include "controls/controls1/kvLabel.h"

#include <QGridLayout>
#include <QString>
#include <QWidget>

namespace kv::pagekit {

using kv::indexedName;
using kv::nameControl;

inline kvFrame *makeFrame(QWidget *parent, const QString &objectName, const QString &caption) {
  auto *frame = new kvFrame(parent);
  nameControl(frame, objectName, caption);
  frame->setText(caption);
  return frame;
}

// Room for the frame's caption above its contents.
inline void frameMargins(QGridLayout *layout) {
  layout->setContentsMargins(10, 24, 10, 10);
  layout->setHorizontalSpacing(8);
  layout->setVerticalSpacing(6);
}

inline kvLabel *makeLabel(QWidget *parent, const QString &objectName, const QString &text) {
  auto *label = new kvLabel(parent);
  // Named before its text is set: a text equal to the control's name follows a renaming.
  nameControl(label, objectName, text);
  label->setText(text);
  // Its text set the name without the mnemonic marks; the name is the text as shown.
  label->setAccessibleName(text);
  label->setMinimumHeight(label->fontMetrics().height() + 6);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 8);
  return label;
}

inline kvCheckBox *makeCheck(QWidget *parent, const QString &array, int index, const QString &text) {
  auto *box = new kvCheckBox(parent);
  nameControl(box, indexedName(array, index), text);
  box->setText(text);
  box->setMinimumHeight(box->fontMetrics().height() + 8);
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(text) + 30);
  box->setFocusPolicy(Qt::StrongFocus);
  return box;
}

} // namespace kv::pagekit
