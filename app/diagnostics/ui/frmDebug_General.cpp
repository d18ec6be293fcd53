// The General view: reset, reboot, firmware-update mode, the measurement
// resolution of the main window, test errors and faults, direct commands.
#include "app/diagnostics/DebugWindowText.h"
#include "app/diagnostics/ui/frmDebug.h"
#include "app/diagnostics/ui/frmDebug_Controls.h"
#include "app/registers/modApiRingGenerator.h"
#include "app/settings/modMisc.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QScrollBar>

namespace kv {

using namespace debugui;

namespace {

// Nine characters: a nine-digit decimal such as 999999999 stays below 2147483647, the largest
// 32-bit signed value.
constexpr int kNumberBoxMax = 9;

// Puts a caption and its edit box on one 22-pixel row, with the box starting where the caption's
// width ends. For example, x 10 and caption width 96 put the box at x 106.
void placeCaptioned(QLabel *label, QLineEdit *box, int x, int y, int captionWidth, int boxWidth) {
  place(label, x, y, captionWidth, 22);
  place(box, x + captionWidth, y, boxWidth, 22);
}

} // namespace

void frmDebug::buildGeneral(QGroupBox *frame) {
  const QStringList buttons{QStringLiteral("Reset Settings"), QStringLiteral("Reboot Device"),
                            QStringLiteral("Enter firmware update mode and disconnect")};
  for (int i = 0; i < 3; ++i) {
    // The index becomes part of the object name, cmdGeneral_0 to cmdGeneral_2. It is also the case
    // that cmdGeneral_Click switches on, so the order of `buttons` fixes what each button does.
    cmdGeneral_[static_cast<std::size_t>(i)] = makeButton(frame, QStringLiteral("cmdGeneral"), buttons[i], i);
    connect(cmdGeneral_[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
            [this, i] { cmdGeneral_Click(i); });
  }
  placeRow({cmdGeneral_[0], cmdGeneral_[1], cmdGeneral_[2]}, kInset, kFrameTop, kRowHeight);
  chkExpandRes_ =
      makeCheck(frame, QStringLiteral("chkExpandRes"), QStringLiteral("Increase Measurement Display Resolution"));
  fit(chkExpandRes_, kInset, kFrameTop + kRowHeight + 8, 0, 22);
  connect(chkExpandRes_, &QCheckBox::clicked, this, &frmDebug::chkExpandRes_Click);

  // Post System Error.
  fraPostError_ = makeFrame(frame, QStringLiteral("fraPostError"), QStringLiteral("Post System Error"));
  place(fraPostError_, kInset, 88, 300, 180);
  const QStringList errorCaptions{QStringLiteral("Error Type:"), QStringLiteral("Bit Flags:"),
                                  QStringLiteral("Error Code:"), QStringLiteral("Message:")};
  for (int i = 0; i < 4; ++i) {
    const bool isMessage = i == 3;
    QLabel *caption = makeLabel(fraPostError_, QStringLiteral("labPostError"), errorCaptions[i], i);
    QLineEdit *box = makeBox(fraPostError_, QStringLiteral("txtPostError"), errorCaptions[i],
                             isMessage ? QStringLiteral("something bad happened!") : QStringLiteral("1"), i);
    if (!isMessage) {
      box->setMaxLength(kNumberBoxMax);
    }
    caption->setBuddy(box);
    // The rows are 28 pixels apart, at y 24, 52, 80 and 108. Only the message box is widened to
    // 184.
    placeCaptioned(caption, box, 10, kFrameTop + 28 * i, 96, isMessage ? 184 : 90);
    txtPostError_[static_cast<std::size_t>(i)] = box;
  }
  chkCritical_ = makeCheck(fraPostError_, QStringLiteral("chkCritical"), QStringLiteral("Is critical error"));
  // At y 138 this sits just below the fourth row, which ends at 130.
  fit(chkCritical_, 10, 138, 0, 22);
  cmdPostError_ = makeButton(fraPostError_, QStringLiteral("cmdPostError"), QStringLiteral("Post"));
  place(cmdPostError_, 200, 136, 90, kRowHeight);
  connect(cmdPostError_, &QPushButton::clicked, this, &frmDebug::cmdPostError_Click);

  // Fatal System Fault.
  fraFault_ = makeFrame(frame, QStringLiteral("fraFault"), QStringLiteral("Fatal System Fault"));
  place(fraFault_, 320, 88, 290, 180);
  const QStringList faultCaptions{QStringLiteral("Fault code:"), QStringLiteral("Fault message:")};
  for (int i = 0; i < 2; ++i) {
    QLabel *caption = makeLabel(fraFault_, QStringLiteral("labFault"), faultCaptions[i], i);
    QLineEdit *box = makeBox(fraFault_, QStringLiteral("txtFault"), faultCaptions[i],
                             i == 0 ? QStringLiteral("1") : QStringLiteral("goodbye cruel world!"), i);
    if (i == 0) {
      box->setMaxLength(kNumberBoxMax);
    }
    caption->setBuddy(box);
    // The code box keeps the 90-pixel width of the number boxes in the error frame; the message
    // box takes the rest of the frame.
    placeCaptioned(caption, box, 10, kFrameTop + 28 * i, 104, i == 0 ? 90 : 166);
    txtFault_[static_cast<std::size_t>(i)] = box;
  }
  cmdPostFault_ = makeButton(fraFault_, QStringLiteral("cmdPostFault"), QStringLiteral("Post"));
  place(cmdPostFault_, 190, 136, 90, kRowHeight);
  connect(cmdPostFault_, &QPushButton::clicked, this, &frmDebug::cmdPostFault_Click);

  // Send Direct Command: Enter in either box sends the command box.
  fraDirect_ = makeFrame(frame, QStringLiteral("fraDirect"), QStringLiteral("Send Direct Command"));
  place(fraDirect_, kInset, 276, 598, 184);
  txtCommand_ = makeBox(fraDirect_, QStringLiteral("txtCommand"), QStringLiteral("Command"), QStringLiteral("?1"));
  place(txtCommand_, 10, 24, 578, 24);
  txtResponse_ = named(new QPlainTextEdit(fraDirect_), QStringLiteral("txtResponse"), QStringLiteral("Response"));
  txtResponse_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtResponse_->setLineWrapMode(QPlainTextEdit::NoWrap);
  place(txtResponse_, 10, 54, 578, 120);
  txtCommand_->installEventFilter(this);
  txtResponse_->installEventFilter(this);
}

void frmDebug::cmdGeneral_Click(int index) {
  // The hold lives until the method returns, so the session is held for the whole command. Without
  // a session, the hold is empty and the calls go straight through `api_`.
  const auto hold = holdSession();
  switch (index) {
  case 0:
    ResetDevice(api_, deviceId_, kResetToDefaults);
    break;
  case 1:
    ResetDevice(api_, deviceId_, kResetReboot);
    break;
  case 2:
    EnterFirmwareUpdateMode(api_, deviceId_);
    // The port is closed right after the instrument is told to enter firmware update mode, as the
    // button's caption says. The message box then tells the user.
    api_.CloseDevice(deviceId_);
    message(MsgBoxIcon::Information, "Device disconnected and the port is closed.");
    break;
  default:
    break;
  }
}

void frmDebug::chkExpandRes_Click(bool checked) {
  // `host_` is null before Init and after UnloadMe. Ticking the box then changes nothing outside
  // this window.
  if (host_ != nullptr) {
    host_->setProp_IsExpandMeasResolution(checked);
  }
}

void frmDebug::cmdPostError_Click() {
  const auto hold = holdSession();
  // Boxes 0 to 2 (Error Type, Bit Flags, Error Code) go through TextToLong. Box 3, the message,
  // goes as instrument bytes, and the accessor's result is not checked.
  auto number = [this](int i) { return TextToLong(txtPostError_[static_cast<std::size_t>(i)]->text().toStdString()); };
  PostTestSystemError(api_, deviceId_, number(0), number(1), number(2), chkCritical_->isChecked(),
                      instrumentBytes(txtPostError_[3]->text()));
}

void frmDebug::cmdPostFault_Click() {
  const auto hold = holdSession();
  PostTestFatalFault(api_, deviceId_, TextToLong(txtFault_[0]->text().toStdString()),
                     instrumentBytes(txtFault_[1]->text()));
}

void frmDebug::sendDirectCommand() {
  const auto hold = holdSession();
  // The typed text is trimmed and ends with a carriage return, so " ?1 " goes out as "?1\r".
  const std::string command = instrumentBytes(txtCommand_->text().trimmed()) + "\r";
  const std::int32_t sent = api_.SendRawText(deviceId_, command);
  std::string received;
  std::int32_t receivedResult = 0;
  // An answer is only awaited, for up to kDirectAnswerWaitMs, when the send returned 0. Otherwise
  // `receivedResult` stays 0 and `received` stays empty, and DirectCommandAnswerText works from
  // the send's result.
  if (sent == 0) {
    receivedResult = api_.ReceiveRawText(deviceId_, received, kDirectAnswerWaitMs);
  }
  appendDirectAnswer(DirectCommandAnswerText(sent, receivedResult, received));
}

void frmDebug::appendDirectAnswer(const std::string &text) {
  // The box shows one line per CR LF, LF or lone CR; it only ever grows at the end.
  QString shown = instrumentText(text);
  // CR LF must be replaced before lone CRs; the other order would turn each CR LF into two line
  // breaks. "A\r\nB\rC\n" becomes "A\nB\nC\n".
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QTextCursor end(txtResponse_->document());
  end.movePosition(QTextCursor::End);
  end.insertText(shown);
  // The scroll bar is moved to its maximum after the insert, so the newest answer is in view.
  txtResponse_->verticalScrollBar()->setValue(txtResponse_->verticalScrollBar()->maximum());
}

} // namespace kv
