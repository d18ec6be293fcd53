// The editing protocol of the main window's controls: boxes commit on Enter
// or when the user leaves a box marked "F" for another control, lists on every
// change of selection, buttons and check boxes on click. Where each goes is
// in frmMain_Routing.cpp.
#include "app/shell/frmMain.h"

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
    connect(box, &kvComboBox::ListIndexChanged, this, [this, box](int newIndex, int) {
      Route(box, newIndex);
      box->setTag(QString());
    });
  };
  for (kvComboBox *box : cmbSettings) {
    wireCombo(box);
  }
  wireCombo(cmbConfig[0]);
  for (kvComboBox *box : cmbCaptures) {
    wireCombo(box);
  }

  ConnectRoutes();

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
  Route(box, 0);
  box->setTag(QString());
  setBoxBackground(box, Qt::white);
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
