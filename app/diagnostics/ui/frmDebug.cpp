// The window itself: its views, timers, sizing and lifecycle.
#include "app/diagnostics/ui/frmDebug.h"

#include "app/diagnostics/ui/frmDebug_Controls.h"
#include "app/utility/ui/qtBigLibAdapters.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTimer>

#include "controls/controls2/kvListBox.h"

namespace kv {

using namespace debugui;

namespace {

constexpr int kViewListLeft = 8;
constexpr int kViewListTop = 8;
constexpr int kViewListWidth = 140;
// Frames start 8 px right of the view list: 8 + 140 + 8 = 156.
constexpr int kFrameLeft = kViewListLeft + kViewListWidth + 8;
constexpr int kFrameTopEdge = kViewListTop;
// Both window dimensions count as at least 3000 twips when sizing.
constexpr int kMinSizingExtent = px(3000);
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 520;

struct ViewInfo {
  const char *entry;
  const char *caption;
};
// The order must match the view indices, ViewGeneral through ViewCaptures, because fraView_ and
// showView use them; entry is the list text and caption is the frame title.
constexpr std::array<ViewInfo, frmDebug::ViewCount> kViews{{
    {"General", "General"},
    {"Items", "Device Items"},
    {"Communication", "Communication"},
    {"BNC Input/Output", "BNC I/O"},
    {"HV Supply", "High Voltage Supply"},
    {"Captures", "Captures"},
}};

} // namespace

frmDebug::frmDebug(ApiSystem &api, CommLog &log, BigLibMessageBox *messages, QWidget *parent)
    : QWidget(parent, Qt::Window), api_(api), log_(log) {
  // When no message box is supplied, the window creates one and owns it for its lifetime.
  if (messages == nullptr) {
    ownMessages_ = std::make_unique<QtBigLibMessageBox>(this);
    messages = ownMessages_.get();
  }
  messages_ = messages;
  // Closing deletes the window, so a holder must drop its pointer once Unloading is emitted.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("frmDebug"));
  setWindowTitle(QStringLiteral("KV-5220 Debug Information"));
  setAccessibleName(windowTitle());
  setAccessibleDescription(QStringLiteral("frmDebug"));

  lstViews_ = named(new QListWidget(this), QStringLiteral("lstViews"), QStringLiteral("Views"));
  for (int i = 0; i < ViewCount; ++i) {
    lstViews_->addItem(QString::fromLatin1(kViews[static_cast<std::size_t>(i)].entry));
    QGroupBox *frame = makeFrame(this, QStringLiteral("fraView"),
                                 QString::fromLatin1(kViews[static_cast<std::size_t>(i)].caption), i);
    frame->hide();
    fraView_[static_cast<std::size_t>(i)] = frame;
  }
  // The builders run only after every frame exists and is hidden.
  buildGeneral(fraView_[ViewGeneral]);
  buildItems(fraView_[ViewItems]);
  buildCommunication(fraView_[ViewCommunication]);
  buildBnc(fraView_[ViewBnc]);
  buildSupply(fraView_[ViewSupply]);
  buildCaptures(fraView_[ViewCaptures]);

  timLog_.setObjectName(QStringLiteral("timLog"));
  timLog_.setInterval(kLogIntervalMs);
  timLog_.callOnTimeout(this, &frmDebug::timLog_Timer);
  timBnc_.setObjectName(QStringLiteral("timBnc"));
  timBnc_.setInterval(kReadingsIntervalMs);
  timBnc_.callOnTimeout(this, &frmDebug::timBnc_Timer);
  timCaptures_.setObjectName(QStringLiteral("timCaptures"));
  timCaptures_.setInterval(kReadingsIntervalMs);
  timCaptures_.callOnTimeout(this, &frmDebug::timCaptures_Timer);
  timLog_.setParent(this);
  timBnc_.setParent(this);
  timCaptures_.setParent(this);

  connect(lstViews_, &QListWidget::currentRowChanged, this, &frmDebug::showView);
  // Setting the row emits currentRowChanged, so showView reveals the General frame and syncs the
  // timers.
  lstViews_->setCurrentRow(ViewGeneral);
  resize(kDefaultWidth, kDefaultHeight);
  layoutViews();
}

// The timers are members; each leaves the child list as it is destroyed.
frmDebug::~frmDebug() = default;

void frmDebug::Init(DebugHost *mainWindow, std::int32_t deviceId) {
  host_ = mainWindow;
  deviceId_ = deviceId;
  // Without a host the expanded-resolution box starts unchecked.
  chkExpandRes_->setChecked(host_ != nullptr && host_->Prop_IsExpandMeasResolution());
}

void frmDebug::UnloadMe() {
  // The host is dropped before close(); closeEvent clears it again for closes that do not come
  // through here.
  host_ = nullptr;
  close();
}

void frmDebug::closeEvent(QCloseEvent *event) {
  timLog_.stop();
  timBnc_.stop();
  timCaptures_.stop();
  host_ = nullptr;
  event->accept();
  // unloaded_ makes Unloading fire at most once, even if close events repeat.
  if (!unloaded_) {
    unloaded_ = true;
    emit Unloading();
  }
}

void frmDebug::showView(int index) {
  // currentRowChanged sends -1 when the list loses its current row; that case is ignored.
  if (index < 0 || index >= ViewCount) {
    return;
  }
  currentView_ = index;
  for (int i = 0; i < ViewCount; ++i) {
    fraView_[static_cast<std::size_t>(i)]->setVisible(i == index);
  }
  syncTimers();
}

void frmDebug::syncTimers() {
  // Each view's timer works only while that view can be seen.
  const bool shown = isVisible() && !isMinimized() && !unloaded_;
  auto run = [](QTimer &timer, bool on) {
    // An active timer is left running, because start() would restart its interval and every resize
    // would delay the next tick.
    if (on && !timer.isActive()) {
      timer.start();
    } else if (!on) {
      timer.stop();
    }
  };
  // The log timer also stays stopped while frozen_ is set, so the list keeps its lines.
  run(timLog_, shown && currentView_ == ViewCommunication && !frozen_);
  run(timBnc_, shown && currentView_ == ViewBnc);
  run(timCaptures_, shown && currentView_ == ViewCaptures);
}

void frmDebug::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  syncTimers();
}

void frmDebug::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  syncTimers();
}

void frmDebug::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  layoutViews();
  syncTimers(); // minimising stops the views' timers, restoring starts them
}

void frmDebug::layoutViews() {
  // While minimised the window's size is not a usable layout size, so the old geometry is kept.
  if (isMinimized()) {
    return;
  }
  // Small windows are laid out as if they were 3000 twips, so frames never shrink below that and
  // their contents may be clipped instead.
  const int w = std::max(width(), kMinSizingExtent);
  const int h = std::max(height(), kMinSizingExtent);
  lstViews_->setGeometry(kViewListLeft, kViewListTop, kViewListWidth, h - 2 * kViewListTop);
  // The frame width is the window width, less the 156 px left column and px(60) on the right.
  const int frameWidth = w - kFrameLeft - px(60);
  const int frameHeight = h - 2 * kFrameTopEdge;
  for (QGroupBox *frame : fraView_) {
    frame->setGeometry(kFrameLeft, kFrameTopEdge, frameWidth, frameHeight);
  }
  // The lists and the capture text fill their frames up to 120 twips from the
  // right and bottom edges.
  const int margin = px(120);
  // Keeps the control's top-left corner, stretches it toward the frame edges and reserves `below`
  // extra pixels at the bottom; sizes are clamped at 0.
  auto fill = [&](QWidget *control, int below) {
    const QRect r = control->geometry();
    control->setGeometry(r.left(), r.top(), std::max(0, frameWidth - r.left() - margin),
                   std::max(0, frameHeight - r.top() - margin - below));
  };
  // The item list leaves room for the value box row, 60 twips below it.
  fill(lstItems_, px(60) + kRowHeight);
  // The value row is placed from the list's new bottom edge, so the list must be filled first.
  const int valueRow = lstItems_->geometry().bottom() + 1 + px(60);
  // The label sits 4 px below the top of the box and the button.
  labItemValue_->move(labItemValue_->x(), valueRow + 4);
  txtItemValue_->move(txtItemValue_->x(), valueRow);
  cmdSetItemValue_->move(cmdSetItemValue_->x(), valueRow);
  fill(lstLog_, 0);
  fill(txtCapData_, 0);
}

void frmDebug::message(MsgBoxIcon icon, const std::string &text) {
  messages_->show(icon, MsgBoxButtons::Ok, std::string(), text);
}

bool frmDebug::eventFilter(QObject *watched, QEvent *event) {
  // Enter in either the command box or the answer box sends the direct command.
  if (event->type() == QEvent::KeyPress && (watched == txtCommand_ || watched == txtResponse_)) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      sendDirectCommand();
      return true; // the Enter key itself is not typed
    }
  }
  // Capture boxes switch into editing on focus in and out of it on focus out; the event is not
  // consumed.
  for (int i = 0; i < kCapBoxes; ++i) {
    if (watched != txtCapture_[static_cast<std::size_t>(i)]) {
      continue;
    }
    if (event->type() == QEvent::FocusIn) {
      setCaptureBoxEditing(i, true);
    } else if (event->type() == QEvent::FocusOut) {
      setCaptureBoxEditing(i, false);
    }
  }
  // Passing events on lets focus and typing reach the boxes as usual.
  return QWidget::eventFilter(watched, event);
}

} // namespace kv
