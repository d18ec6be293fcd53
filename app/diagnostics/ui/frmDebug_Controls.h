// Building blocks of the debug window's views: every control gets its object
// name (tests and automation find it), the name a user reads, and its own
// name with its index as accessible description.
#pragma once

#include "app/utility/ui/qtControlNames.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace kv::debugui {

// Twips of the window design to device-independent pixels.
constexpr int px(int twips) {
  return twips / 15;
}

// Names a control: object name "txtCapture_3" and description "txtCapture(3)"
// for a member of a control array, plain "cmdReadItems" otherwise; the
// accessible name is the user's text without its mnemonic marks.
template <class W> W *named(W *w, const QString &name, const QString &userText, int index = -1) {
  QString readable = userText;
  readable.remove(QLatin1Char('&'));
  nameControl(w, index >= 0 ? name + QLatin1Char('_') + QString::number(index) : name, readable);
  return w;
}

inline QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, int index = -1) {
  return named(new QPushButton(text, parent), name, text, index);
}

inline QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int index = -1) {
  return named(new QLabel(text, parent), name, text, index);
}

// An edit box; `userText` is the caption a user reads beside it.
inline QLineEdit *makeBox(QWidget *parent, const QString &name, const QString &userText, const QString &text,
                          int index = -1) {
  auto *box = named(new QLineEdit(text, parent), name, userText, index);
  return box;
}

inline QCheckBox *makeCheck(QWidget *parent, const QString &name, const QString &text, int index = -1) {
  return named(new QCheckBox(text, parent), name, text, index);
}

inline QGroupBox *makeFrame(QWidget *parent, const QString &name, const QString &caption, int index = -1) {
  return named(new QGroupBox(caption, parent), name, caption, index);
}

inline void place(QWidget *w, int x, int y, int width, int height) {
  w->setGeometry(x, y, width, height);
}

// Places a button, label or check box; the width grows to what its text needs.
inline void fit(QWidget *w, int x, int y, int width, int height) {
  w->setGeometry(x, y, std::max(width, w->sizeHint().width()), height);
}

// Places a row of buttons from x with a gap between them; returns the x after the last.
inline int placeRow(std::initializer_list<QWidget *> row, int x, int y, int height, int gap = 8) {
  for (QWidget *w : row) {
    fit(w, x, y, 0, height);
    x += w->width() + gap;
  }
  return x;
}

// The height of one row of controls.
constexpr int kRowHeight = 26;
// Where the first row sits under a frame's caption.
constexpr int kFrameTop = 24;
constexpr int kInset = 12;

} // namespace kv::debugui
