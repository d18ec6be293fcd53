// The Communication view: the communication log, live, one coloured line per
// entry, at most 500 lines; freeze, resume and copy.
#include "app/diagnostics/ui/frmDebug.h"
#include "app/diagnostics/ui/frmDebug_Controls.h"
#include "app/utility/ui/qtFixedFont.h"
#include "app/utility/ui/qtTextEncoding.h"

#include "controls/controls2/kvListBox.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kv {

using namespace debugui;

void frmDebug::buildCommunication(QGroupBox *frame) {
  cmdFreeze_ = makeButton(frame, QStringLiteral("cmdFreeze"), QStringLiteral("Freeze"));
  cmdCopy_ = makeButton(frame, QStringLiteral("cmdCopy"), QStringLiteral("Copy"));
  cmdCopy_->setToolTip(QStringLiteral("Copy log entries to the clipboard."));
  placeRow({cmdFreeze_, cmdCopy_}, kInset, kFrameTop, kRowHeight);
  // "Resume" is the longer caption: keep the button's size when it changes.
  cmdFreeze_->setText(QStringLiteral("Resume"));
  fit(cmdFreeze_, kInset, kFrameTop, 80, kRowHeight);
  cmdFreeze_->setText(QStringLiteral("Freeze"));
  cmdCopy_->move(cmdFreeze_->geometry().right() + 9, kFrameTop);
  connect(cmdFreeze_, &QPushButton::clicked, this, &frmDebug::cmdFreeze_Click);
  connect(cmdCopy_, &QPushButton::clicked, this, &frmDebug::cmdCopy_Click);

  lstLog_ = named(new kvListBox(frame), QStringLiteral("lstLog"), QStringLiteral("Communication log"));
  lstLog_->setFont(fixedWidthFont());
  place(lstLog_, kInset, kFrameTop + kRowHeight + 8, 400, 200);
}

void frmDebug::timLog_Timer() {
  std::string text;
  std::int32_t kind = 0;
  RgbColour colour;
  // A quiet link costs nothing: no layout, no repaint, and the view stays
  // where the user scrolled it.
  if (!log_.FormatCommLogEntry(text, kind, colour)) {
    return;
  }
  lstLog_->setAutoUpdate(false);
  do {
    if (lstLog_->ItemCount() >= kLogLines) {
      lstLog_->Remove(1);
    }
    const QString line = instrumentText(text);
    kvListItem *item = lstLog_->Add(line);
    item->setColour_Text(kvRGB(colour.red, colour.green, colour.blue));
    item->setToolTipText(line);
  } while (log_.FormatCommLogEntry(text, kind, colour));
  lstLog_->EnsureVisible(lstLog_->ItemCount());
  lstLog_->setAutoUpdate(true);
  lstLog_->Update();
}

void frmDebug::cmdFreeze_Click() {
  if (!frozen_) {
    frozen_ = true;
    cmdFreeze_->setText(QStringLiteral("Resume"));
  } else {
    lstLog_->Clear();
    frozen_ = false;
    cmdFreeze_->setText(QStringLiteral("Freeze"));
  }
  cmdFreeze_->setAccessibleName(cmdFreeze_->text());
  syncTimers();
}

void frmDebug::cmdCopy_Click() {
  QString all;
  for (int i = 1; i <= lstLog_->ItemCount(); ++i) {
    all += lstLog_->Item(i)->Text();
    all += QLatin1String("\r\n");
  }
  QGuiApplication::clipboard()->setText(all);
  message(MsgBoxIcon::Information, "OK");
}

} // namespace kv
