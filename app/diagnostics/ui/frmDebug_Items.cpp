// The Device Items view: the instrument's calibration and housekeeping items,
// read, written, saved to EEPROM and restored to their defaults.
#include "app/diagnostics/DebugWindowText.h"
#include "app/diagnostics/ui/frmDebug.h"
#include "app/diagnostics/ui/frmDebug_Controls.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/utility/ui/qtFixedFont.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QApplication>
#include <QListWidget>

#include <algorithm>

namespace kv {

using namespace debugui;

namespace {

// Shows the busy pointer while the window blocks on a long run of reads.
class BusyPointer {
public:
  // The override cursor is stacked in QApplication: each set needs exactly one restore. The
  // destructor gives that restore on every way out of the enclosing scope.
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
  // A copy would restore the cursor a second time when it is destroyed.
  BusyPointer(const BusyPointer &) = delete;
  BusyPointer &operator=(const BusyPointer &) = delete;
};

QString lineText(const std::string &line) {
  return instrumentText(line);
}

} // namespace

void frmDebug::buildItems(QGroupBox *frame) {
  cmdReadItems_ = makeButton(frame, QStringLiteral("cmdReadItems"), QStringLiteral("Read Items"));
  cmdSetDefaults_ = makeButton(frame, QStringLiteral("cmdSetDefaults"), QStringLiteral("Set to defaults"));
  cmdSaveEeprom_ = makeButton(frame, QStringLiteral("cmdSaveEeprom"), QStringLiteral("Save to EEPROM"));
  placeRow({cmdReadItems_, cmdSetDefaults_, cmdSaveEeprom_}, kInset, kFrameTop, kRowHeight);
  connect(cmdReadItems_, &QPushButton::clicked, this, &frmDebug::cmdReadItems_Click);
  connect(cmdSetDefaults_, &QPushButton::clicked, this, &frmDebug::cmdSetDefaults_Click);
  connect(cmdSaveEeprom_, &QPushButton::clicked, this, &frmDebug::cmdSaveEeprom_Click);

  lstItems_ = named(new QListWidget(frame), QStringLiteral("lstItems"), QStringLiteral("Device items"));
  // The item lines are columns of blanks-padded text.
  lstItems_->setFont(fixedWidthFont());
  // The list starts below the button row, at y 24 + 26 + 8 = 58.
  place(lstItems_, kInset, kFrameTop + kRowHeight + 8, 400, 200);
  // A click on the selected line takes its value again, as a new selection does.
  connect(lstItems_, &QListWidget::itemClicked, this, &frmDebug::lstItems_Click);
  connect(lstItems_, &QListWidget::itemSelectionChanged, this, &frmDebug::lstItems_Click);

  labItemValue_ = makeLabel(frame, QStringLiteral("labItemValue"), QStringLiteral("Item Value:"));
  txtItemValue_ = makeBox(frame, QStringLiteral("txtItemValue"), QStringLiteral("Item Value:"), QString());
  labItemValue_->setBuddy(txtItemValue_);
  cmdSetItemValue_ = makeButton(frame, QStringLiteral("cmdSetItemValue"), QStringLiteral("Set Item Value"));
  fit(labItemValue_, kInset, 0, 72, 20);
  place(txtItemValue_, kInset + 80, 0, 150, 24);
  fit(cmdSetItemValue_, kInset + 240, 0, 110, kRowHeight);
  // textEdited fires only for the user's edits, not for setText. So a value filled in from the
  // list never goes through the length check in itemValueEdited.
  connect(txtItemValue_, &QLineEdit::textEdited, this, &frmDebug::itemValueEdited);
  connect(cmdSetItemValue_, &QPushButton::clicked, this, &frmDebug::cmdSetItemValue_Click);
  // The value editor stays disabled until a list line is chosen, because until then there is no
  // item to write.
  setItemValueEnabled(false);
}

void frmDebug::setItemValueEnabled(bool enabled) {
  labItemValue_->setEnabled(enabled);
  txtItemValue_->setEnabled(enabled);
  cmdSetItemValue_->setEnabled(enabled);
}

void frmDebug::itemValueEdited(const QString &text) {
  // At most 12 typed characters; a longer value put there from the list stays
  // whole and can still be shortened.
  if (text.size() > kItemValueTypedMax && text.size() > itemValueAccepted_.size()) {
    // The cursor may lie past the end of the restored text, so it is clamped to that text's
    // length.
    const int cursor = std::min(txtItemValue_->cursorPosition(), static_cast<int>(itemValueAccepted_.size()));
    txtItemValue_->setText(itemValueAccepted_);
    txtItemValue_->setCursorPosition(cursor);
    return;
  }
  itemValueAccepted_ = text;
}

void frmDebug::cmdReadItems_Click() {
  readItems();
}

void frmDebug::readItems() {
  const auto hold = holdSession();
  BusyPointer busy;
  lstItems_->clear();
  double value = 0;
  // Items 1 to 80 are all tried. A failed read only leaves a gap in the list.
  for (std::int32_t item = 1; item <= 80; ++item) {
    if (ReadDeviceItem(api_, deviceId_, item, value) == 0) {
      lstItems_->addItem(lineText(DeviceItemLine(item, value)));
    }
  }
  // The high range, by contrast, ends at the first item that does not read.
  for (std::int32_t item = kFirstHighItem; item <= kLastHighItem; ++item) {
    if (ReadDeviceItem(api_, deviceId_, item, value) != 0) {
      break;
    }
    lstItems_->addItem(lineText(DeviceItemLine(item, value)));
  }
  // The reads of items the instrument does not have failed on purpose: keep
  // them out of the main window's error list.
  std::int32_t code = 0;
  std::string text;
  std::string detail;
  // Takes errors from the queue until GetNextError gives code 0, throwing each one away.
  do {
    api_.errors().GetNextError(deviceId_, code, text, detail);
  } while (code != 0);
  // The list was just cleared, so no line is selected any more, and the editor is disabled to
  // match.
  setItemValueEnabled(false);
}

void frmDebug::lstItems_Click() {
  const QList<QListWidgetItem *> selected = lstItems_->selectedItems();
  if (selected.isEmpty()) {
    return;
  }
  const QListWidgetItem *line = selected.front();
  // The item number and its value text are parsed back out of the line's own text, so the list
  // lines are where the values are kept.
  const DeviceItemLinePieces pieces = SplitDeviceItemLine(instrumentBytes(line->text()));
  selectedItem_ = pieces.item;
  itemValueAccepted_ = instrumentText(pieces.valueText);
  txtItemValue_->setText(itemValueAccepted_);
  setItemValueEnabled(true);
}

void frmDebug::cmdSetItemValue_Click() {
  const auto hold = holdSession();
  const std::int32_t item = selectedItem_;
  // `selectedItem_` starts at 0, so this warning shows when no line has been picked since the
  // window opened.
  if (item <= 0) {
    message(MsgBoxIcon::Warning, "Invalid item ID");
    return;
  }
  const std::string text = instrumentBytes(txtItemValue_->text().trimmed());
  if (text.empty()) {
    message(MsgBoxIcon::Warning, "No value specified");
    return;
  }
  // ParseDeviceItemValue takes a decimal number or "x" followed by hexadecimal digits, as the
  // warning below tells the user.
  const std::optional<double> value = ParseDeviceItemValue(text);
  if (!value) {
    message(MsgBoxIcon::Warning, "\"" + text + "\" is not a value for item # " + std::to_string(item) +
                                     ". Type a decimal number, or \"x\" and hexadecimal digits.");
    return;
  }
  if (WriteDeviceItem(api_, deviceId_, item, *value) != 0) {
    message(MsgBoxIcon::Warning, SetItemErrorMessage(item, *value));
  }
  // The line is rebuilt from the value read back, so the list shows what the instrument holds, not
  // what was typed.
  double readBack = 0;
  if (ReadDeviceItem(api_, deviceId_, item, readBack) != 0) {
    message(MsgBoxIcon::Warning, "Error in reading back new item value.");
    return;
  }
  const QString newLine = lineText(DeviceItemLine(item, readBack));
  // The first line with the same item number is replaced. If no line has that number, for example
  // because the list was never read, the new line is added at the end.
  for (int row = 0; row < lstItems_->count(); ++row) {
    QListWidgetItem *line = lstItems_->item(row);
    if (SplitDeviceItemLine(instrumentBytes(line->text())).item == item) {
      line->setText(newLine);
      return;
    }
  }
  lstItems_->addItem(newLine);
}

void frmDebug::cmdSaveEeprom_Click() {
  const auto hold = holdSession();
  if (SaveItemsToEeprom(api_, deviceId_) != 0) {
    message(MsgBoxIcon::Warning, "Error in attempting to save items to EEPROM.");
  } else {
    message(MsgBoxIcon::Information, "Done.");
  }
}

void frmDebug::cmdSetDefaults_Click() {
  const auto hold = holdSession();
  if (RestoreDefaultItems(api_, deviceId_) != 0) {
    message(MsgBoxIcon::Warning, "Error in restoring default item values.");
    return;
  }
  // Reading the list again shows the restored values before the "Done." box appears.
  readItems();
  message(MsgBoxIcon::Information, "Done.");
}

} // namespace kv
