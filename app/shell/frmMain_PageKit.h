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

// Object name for tests, accessible name for what a user reads, accessible
// description for the documented name and index.
inline void name(QWidget *w, const QString &objectName, const QString &accessibleName,
                 const QString &accessibleDescription) {
  w->setObjectName(objectName);
  w->setAccessibleName(accessibleName);
  w->setAccessibleDescription(accessibleDescription);
}

using kv::documentedName;

inline kvFrame *makeFrame(QWidget *parent, const QString &objectName, const QString &caption) {
  auto *frame = new kvFrame(parent);
  name(frame, objectName, caption, documentedName(objectName));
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
  label->setObjectName(objectName);
  label->setText(text);
  label->setAccessibleName(text);
  label->setAccessibleDescription(documentedName(objectName));
  label->setMinimumHeight(label->fontMetrics().height() + 6);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(text) + 8);
  return label;
}

inline kvCheckBox *makeCheck(QWidget *parent, const QString &array, int index, const QString &text) {
  auto *box = new kvCheckBox(parent);
  name(box, QString("%1_%2").arg(array).arg(index), text, QString("%1(%2)").arg(array).arg(index));
  box->setText(text);
  box->setMinimumHeight(box->fontMetrics().height() + 8);
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(text) + 30);
  box->setFocusPolicy(Qt::StrongFocus);
  return box;
}

} // namespace kv::pagekit
