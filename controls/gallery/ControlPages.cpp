#include "controls/gallery/ControlPages.h"

#include "controls/controls2/kvComboBox.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// For screenshots: put a few controls into their hot state (as if the mouse
// were over them) so the picture shows that look too.
void showHotStates(QWidget *page) {
  for (const char *name : {"butStop", "chkTwo", "htkSetting1", "labState", "cmbChevron", "butUpdate"}) {
    if (auto *w = page->findChild<QWidget *>(name)) {
      QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
      QApplication::sendEvent(w, &enter);
    }
  }
  auto moveOver = [page](const char *name, QPoint at) {
    if (auto *w = page->findChild<QWidget *>(name)) {
      QEnterEvent enter(at, at, w->mapToGlobal(QPointF(at)));
      QApplication::sendEvent(w, &enter);
      QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(w, &move);
    }
  };
  moveOver("lstHelp", QPoint(80, 135));
  moveOver("tabMain", QPoint(290, 12));
  if (auto *w = page->findChild<QWidget *>("butRound")) {
    w->setFocus();
  }
  if (auto *w = page->findChild<QWidget *>("lstHelp")) {
    w->setFocus();
  }
}

} // namespace

namespace kv {

QImage grabControlPage(QWidget *page) {
  showHotStates(page);
  QApplication::processEvents();
  QImage shot = page->grab().toImage();
  // The drop-down list is a window of its own: show it and paint it in.
  if (auto *combo = page->findChild<kvComboBox *>("cmbDemo"); combo != nullptr && combo->ShowDropDown()) {
    QApplication::processEvents();
    QWidget *popup = combo->ListBoxCtrl()->window();
    const QImage list = popup->grab().toImage();
    const QPoint at = page->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
    QPainter overlay(&shot);
    overlay.drawImage(at, list);
    overlay.end();
    combo->HideDropDown();
  }
  return shot;
}

} // namespace kv
