/*
 * Builds the frameless, always-on-top splash and about window: a painted mark, the title, version
 * and licence lines, and a two-by-two grid of caption and value labels that callers fill through
 * InfoCaption. Each label and the mark has this window as event filter, so releasing a mouse
 * button over one of them goes through accept(), as does a left-button release on the window
 * itself. SetUnloadTime arms a single-shot timer that also accepts. done() stops that timer and
 * emits Unloading once, however often the window is closed, and the window deletes itself on
 * close.
 */
#include "app/shell/frmSplash.h"

#include "app/shell/ProgramVersion.h"
#include "app/utility/ui/qtControlNames.h"
#include "controls/controls1/kvLabel.h"

#include <QEvent>
#include <QPainterPath>

#include <cmath>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kv {

namespace {

// The program's mark: a stylised ringing wave over a handset bar.
class SplashMark : public QWidget {
public:
  // The mark paints in fixed coordinates inside this 72 by 72 square, so its size must not change.
  explicit SplashMark(QWidget *parent) : QWidget(parent) { setFixedSize(72, 72); }

protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(40, 70, 140));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 2, 68, 68), 12, 12);
    QPainterPath wave;
    wave.moveTo(10, 36);
    for (int x = 10; x <= 62; ++x) {
      // Two full sine periods span the 52 pixels from x 10 to 62, swinging 16 pixels about y 36:
      // at x 16.5 the phase is 6.5/52 of 4π, that is π/2, so the point sits at y 20, the crest.
      wave.lineTo(x, 36 - 16 * std::sin((x - 10) / 52.0 * 2 * 3.14159265358979 * 2));
    }
    p.setPen(QPen(QColor(255, 220, 90), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(wave);
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 58), QPointF(54, 58));
  }
};

// A label on the dialog's own face: the labels' default white face would show
// as boxes on the grey window.
kvLabel *faceLabel(QWidget *parent) {
  auto *label = new kvLabel(parent);
  label->setColour_Background(kvSysColourButtonFace);
  label->setColour_Foreground(kvSysColourButtonFace);
  label->setColour_ForegroundHot(kvSysColourButtonFace);
  return label;
}

} // namespace

frmSplash::frmSplash(QWidget *parent) : QDialog(parent) {
  setWindowTitle("KV-5220 Ringing Generator");
  nameControl(this, "frmSplash", windowTitle());
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // The window frees itself once closed, so a pointer to it must not be used after accept().
  setAttribute(Qt::WA_DeleteOnClose);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(24, 20, 24, 16);
  auto *top = new QHBoxLayout;
  auto *mark = new SplashMark(this);
  // Each label and the mark gets this filter, so a click anywhere on the window's face closes it;
  // the Close button is not filtered and closes through its clicked signal.
  mark->installEventFilter(this);
  top->addWidget(mark, 0, Qt::AlignTop);
  auto *titles = new QVBoxLayout;
  auto *title = faceLabel(this);
  title->setText("KV-5220 Ringing Generator");
  nameControl(title, "labTitle", title->Text());
  QFont big = font();
  // 1.6 times the window font, so 9 pt becomes 14.4 pt; the minimum height adds 6 px to the bold
  // font's height so the label keeps room for it.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  title->setFont(big);
  title->setMinimumHeight(QFontMetrics(big).height() + 6);
  title->installEventFilter(this);
  titles->addWidget(title);
  labVersion_ = faceLabel(this);
  labVersion_->setText(QString::fromStdString("Version: " + ProgramVersionText()));
  nameControl(labVersion_, "labVersion", labVersion_->Text());
  labVersion_->installEventFilter(this);
  titles->addWidget(labVersion_);
  auto *sub = faceLabel(this);
  sub->setText("Control software for the KV-5220 ringing-signal generator");
  sub->setWordWrap(true);
  sub->installEventFilter(this);
  titles->addWidget(sub);
  auto *licence = faceLabel(this);
  licence->setText(QStringLiteral("License: ") + QLatin1String(kProgramLicense));
  nameControl(licence, "labLicense", licence->Text());
  licence->installEventFilter(this);
  titles->addWidget(licence);
  top->addLayout(titles, 1);
  outer->addLayout(top);

  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  // The loop index is the same index that InfoCaption and infoCaption take.
  for (int i = 0; i < 4; ++i) {
    labInfo_[static_cast<std::size_t>(i)] = faceLabel(this);
    auto *lab = labInfo_[static_cast<std::size_t>(i)];
    describeControl(lab, indexedName("labInfo", i));
    // Captions keep one line each, so their column is as wide as the
    // widest; values may wrap in the room left beside them.
    lab->setWordWrap(i >= 2);
    // Three lines of the window font plus 8 px, so a value that wraps to three lines fits without
    // the window growing.
    lab->setMinimumHeight(QFontMetrics(font()).lineSpacing() * 3 + 8);
    if (i < 2) {
      // The window's size is fixed now, before any caption is known: room for the longest.
      lab->setMinimumWidth(QFontMetrics(font()).horizontalAdvance(QStringLiteral("Serial Number:")) + 12);
    }
    lab->installEventFilter(this);
  }
  // Labels 0 and 1 carry the captions, 2 and 3 the values beside them.
  grid->addWidget(labInfo_[0], 0, 0);
  grid->addWidget(labInfo_[2], 0, 1);
  grid->addWidget(labInfo_[1], 1, 0);
  grid->addWidget(labInfo_[3], 1, 1);
  grid->setColumnStretch(1, 1);
  outer->addSpacing(10);
  outer->addLayout(grid);

  auto *close = new QPushButton("Close", this);
  nameControl(close, "cmdClose", close->text());
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  outer->addWidget(close, 0, Qt::AlignRight);

  // The window is sized once, from the layout's hint but never under 460 by 240, and then fixed;
  // captions set later must fit the room reserved above.
  setFixedSize(sizeHint().expandedTo(QSize(460, 240)));
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    // The window's own centre is moved onto the centre of the primary screen's available area;
    // with no primary screen the window stays where Qt places it.
    move(screen->availableGeometry().center() - rect().center());
  }
  // Armed only by SetUnloadTime; without that call the window stays until it is clicked or closed.
  unloadTimer_.setSingleShot(true);
  connect(&unloadTimer_, &QTimer::timeout, this, &QDialog::accept);
}

// Starting a timer that is already running restarts it with the new interval.
void frmSplash::SetUnloadTime(int ms) { unloadTimer_.start(ms); }

// Indices outside 0 to 3 are ignored; the text also becomes the label's accessible name.
void frmSplash::InfoCaption(int index, const QString &text) {
  if (index >= 0 && index < 4) {
    labInfo_[static_cast<std::size_t>(index)]->setText(text);
    labInfo_[static_cast<std::size_t>(index)]->setAccessibleName(text);
  }
}

// Returns an empty string for an index outside 0 to 3.
QString frmSplash::infoCaption(int index) const {
  return index >= 0 && index < 4 ? labInfo_[static_cast<std::size_t>(index)]->Text() : QString();
}

QString frmSplash::versionText() const { return labVersion_->Text(); }

// Activated is emitted on each window activation, and QDialog then handles the event as usual.
bool frmSplash::event(QEvent *event) {
  if (event->type() == QEvent::WindowActivate) {
    emit Activated();
  }
  return QDialog::event(event);
}

// Only a left-button release on the window's own face closes it; other buttons do nothing.
void frmSplash::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) {
    accept();
  }
}

// Releasing any mouse button over a filtered child closes the window, and the event is consumed so
// the child never sees it.
bool frmSplash::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    accept();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// unloading_ makes Unloading fire at most once even if done() runs again, and stopping the timer
// keeps it from calling accept() after the window has closed.
void frmSplash::done(int result) {
  if (!unloading_) {
    unloading_ = true;
    unloadTimer_.stop();
    emit Unloading();
  }
  QDialog::done(result);
}

} // namespace kv
