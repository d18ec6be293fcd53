// The editing protocol of the main window's controls and the routing of each
// commit to its panel: boxes commit on Enter or when the user leaves a box
// marked "F" for another control, lists on every change of selection, buttons
// and check boxes on click.
#include "app/shell/frmMain.h"

#include "app/panels/clsCapture.h"
#include "app/panels/clsDigitalIO.h"
#include "app/panels/clsGenerator.h"
#include "app/panels/clsLineState.h"
#include "app/panels/clsMeasurements.h"
#include "app/panels/clsTerminals.h"
#include "app/utility/SettingBoxTyping.h"
#include "controls/controls2/kvTabStrip.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

namespace kv {

namespace {

const QColor kEditedBackground(160, 160, 224);

// The focus goes to another application, or to a menu or pop-up of this one
// (the box's own context menu included): the user has not left the box for
// another control, and a half-typed value ("2" on the way to "25") must not
// be sent. The box commits when the focus has come back and then leaves.
bool isPassingFocusLoss(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

void setBoxBackground(SettingBox *box, const QColor &colour) {
  QPalette pal = box->palette();
  pal.setColor(QPalette::Base, colour);
  box->setPalette(pal);
}

} // namespace

void frmMain::ConnectEditing() {
  for (int i = 0; i < static_cast<int>(txtSetting.size()); ++i) {
    SettingBox *box = txtSetting[static_cast<std::size_t>(i)];
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this, i] {
      if (!updating_) {
        MarkBoxEdited(i);
      }
    });
    // Text pasted or dropped by the user is held to the rule of typed keys.
    connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
      const QString kept = QString::fromLatin1(settingBoxTyping(text.toLatin1().toStdString()));
      if (kept != text) {
        const int cursor = box->cursorPosition() - static_cast<int>(text.size() - kept.size());
        box->setText(kept);
        box->setCursorPosition(std::max(0, cursor));
      }
    });
  }
  const auto wireCombo = [this](kvComboBox *box) {
    box->installEventFilter(this);
    connect(box, &kvComboBox::Click, box, [box] {
      if (box->IsDroppedDown()) {
        box->HideDropDown();
      } else {
        box->ShowDropDown();
      }
    });
    connect(box, &kvComboBox::ListIndexChanged, this, [this, box](int newIndex, int) { RouteCombo(box, newIndex); });
  };
  for (kvComboBox *box : cmbSettings) {
    wireCombo(box);
  }
  wireCombo(cmbConfig[0]);
  for (kvComboBox *box : cmbCaptures) {
    wireCombo(box);
  }

  for (int i = 0; i < static_cast<int>(chkMeters.size()); ++i) {
    connect(chkMeters[static_cast<std::size_t>(i)], &kvCheckBox::Click, this, [this, i] { chkMeters_Click(i); });
  }
  for (kvCheckBox *box : chkConfig) {
    connect(box, &kvCheckBox::Click, this, [this] { terminals_->UpdateSwitch(deviceId_); });
  }
  for (int i = 0; i < 2; ++i) {
    connect(butMeters[static_cast<std::size_t>(i)], &kvCommandButton::Click, this,
            [this, i] { measurements_->ResetMinMax(deviceId_, i); });
  }
  connect(butCapture[0], &kvCommandButton::Click, this,
          [this] { capture_->RunStop(deviceId_, !butCapture[0]->Tag().isEmpty()); });
  connect(butRG[0], &kvCommandButton::Click, this, [this] { generator_->SetState(deviceId_, true); });
  connect(butRG[1], &kvCommandButton::Click, this, [this] { generator_->SetState(deviceId_, false); });
  connect(butRG[2], &kvCommandButton::Click, this, [this] { NewCadence(); });
  connect(butRG[3], &kvCommandButton::Click, this, [this] { EditSelectedCadence(); });
  connect(butRG[5], &kvCommandButton::Click, this, [this] { DeleteSelectedCadence(); });
  // The terminal page's generator button: on when its tag holds a non-zero number.
  connect(butRG[4], &kvCommandButton::Click, this,
          [this] { generator_->SetState(deviceId_, butRG[4]->Tag().toInt() != 0); });

  connect(butConnection, &kvCommandButton::Click, this, &frmMain::butConnection_Click);
  connect(cmbConnection, &kvComboBox::Click, cmbConnection, [this] {
    if (cmbConnection->IsDroppedDown()) {
      cmbConnection->HideDropDown();
    } else {
      cmbConnection->ShowDropDown();
    }
  });
  connect(cmbConnection, &kvComboBox::BeforeDropDown, this,
          [this](QWidget *, bool &cancel) { cmbConnection_BeforeDropDown(cancel); });

  tabMain->installEventFilter(this);
  tabMain->setFocusPolicy(Qt::StrongFocus);
}

void frmMain::MarkBoxEdited(int index) {
  SettingBox *box = txtSetting[static_cast<std::size_t>(index)];
  box->setTag(QStringLiteral("F"));
  setBoxBackground(box, kEditedBackground);
}

void frmMain::CommitBox(int index) {
  SettingBox *box = txtSetting[static_cast<std::size_t>(index)];
  RouteBox(index);
  box->setTag(QString());
  setBoxBackground(box, Qt::white);
}

void frmMain::RouteBox(int index) {
  if (index <= 2) {
    generator_->UpdateFreqAndLevel(deviceId_);
  } else if (index <= 4) {
    generator_->UpdateStartEndPhase(deviceId_);
  } else if (index <= 7) {
    measurements_->UpdateParameters(deviceId_);
  } else if (index <= 12) {
    lineState_->UpdateParameters(deviceId_);
  } else if (index <= 14) {
    digitalIO_->UpdateBncGains(deviceId_);
  } else {
    capture_->UpdateParameters_Trigger(deviceId_);
  }
}

void frmMain::RouteCombo(kvComboBox *box, int newIndex) {
  const auto settingsIndex = [this, box]() -> int {
    for (int i = 0; i < static_cast<int>(cmbSettings.size()); ++i) {
      if (cmbSettings[static_cast<std::size_t>(i)] == box) {
        return i;
      }
    }
    return -1;
  };
  if (box == cmbConfig[0]) {
    terminals_->UpdateResistance(deviceId_);
  } else if (box == cmbCaptures[0] || box == cmbCaptures[1]) {
    capture_->UpdateParameters(deviceId_);
  } else if (box == cmbCaptures[2] || box == cmbCaptures[3]) {
    capture_->UpdateParameters_Trigger(deviceId_);
  } else {
    switch (settingsIndex()) {
    case 0:
      lineState_->SetAction(deviceId_, newIndex - 1);
      break;
    case 2:
      generator_->UpdateWaveshape(deviceId_);
      break;
    case 3:
      generator_->UpdateStartEndPhase(deviceId_);
      break;
    case 4:
      UpdateCadenceButtons(newIndex);
      break;
    case 5:
    case 6:
    case 7:
      digitalIO_->UpdateDigitalOutputs(deviceId_);
      break;
    case 8:
    case 9:
      digitalIO_->UpdateDigitalInputs(deviceId_, true);
      break;
    case 10:
    case 11:
      digitalIO_->UpdateDigitalInputs(deviceId_, false);
      break;
    case 12:
    case 13:
      digitalIO_->UpdateBncMode(deviceId_);
      break;
    default: // the level mode list has no action of its own
      break;
    }
  }
  box->setTag(QString());
}

void frmMain::chkMeters_Click(int index) {
  const bool v = chkMeters[static_cast<std::size_t>(index)]->Checked();
  switch (index) {
  case 0:
    measurements_->ShowMinMax(0, v);
    break;
  case 1:
    measurements_->UseAverages(0, v);
    break;
  case 2:
    measurements_->ShowMinMax(1, v);
    break;
  case 3:
    measurements_->UseAverages(1, v);
    break;
  case 4:
    measurements_->SetMeasurementRange(deviceId_, 1, v ? 1 : 0);
    measurements_->ResetMinMax(deviceId_, 1);
    break;
  case 5:
    measurements_->UseAverages(2, v);
    break;
  default:
    break;
  }
}

bool frmMain::FilterBoxKey(int index, QKeyEvent *event) {
  const int ascii = kvKeyAscii(*event);
  if (ascii == 13) {
    CommitBox(index);
    return true;
  }
  // Keys that type nothing (arrows, Home, Delete) and Tab are not typing.
  if (ascii == 0 || ascii == 9) {
    return false;
  }
  return !isSettingBoxKey(ascii);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event) {
  if (watched == tabMain) {
    return FilterTabStripEvent(event) || QMainWindow::eventFilter(watched, event);
  }
  for (int i = 0; i < static_cast<int>(txtSetting.size()); ++i) {
    if (watched != txtSetting[static_cast<std::size_t>(i)]) {
      continue;
    }
    SettingBox *box = txtSetting[static_cast<std::size_t>(i)];
    switch (event->type()) {
    case QEvent::KeyPress:
      return FilterBoxKey(i, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
      MarkBoxEdited(i);
      // Select the whole text once the line edit has taken the focus itself;
      // coming back from another window or a menu, the user goes on where they were.
      if (!isPassingFocusLoss(static_cast<QFocusEvent *>(event)->reason())) {
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
      }
      break;
    case QEvent::FocusOut:
      if (box->IsBeingEdited() && !isPassingFocusLoss(static_cast<QFocusEvent *>(event)->reason())) {
        CommitBox(i);
      }
      break;
    default:
      break;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  if (auto *combo = qobject_cast<kvComboBox *>(watched)) {
    if (event->type() == QEvent::FocusIn) {
      combo->setTag(QStringLiteral("F"));
    } else if (event->type() == QEvent::FocusOut) {
      combo->setTag(QString());
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool frmMain::FilterTabStripEvent(QEvent *event) {
  if (event->type() == QEvent::FocusIn) {
    typedKeys_.clear();
  } else if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    const int ascii = kvKeyAscii(*key);
    if (ascii == 13) {
      OnTypedEnter();
      return true;
    }
    if (ascii != 0) {
      typedKeys_ += QChar(ascii);
    }
  }
  return false;
}

void frmMain::OnTypedEnter() {
  if (typedKeys_ == QLatin1String("plimsk") && !debugWindow_) {
    OpenDebugWindow();
  }
  typedKeys_.clear();
}

} // namespace kv
