// The gallery of the kvControls and kvControls2 libraries. With --screenshot
// <file> it renders every page, one under the other, into a PNG and exits.
#include "controls/controls1/kvGalleryPage1.h"
#include "controls/controls2/kvComboBox.h"
#include "controls/controls2/kvGalleryPage2.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

namespace {

// For screenshots: put a few controls into their hot state (as if the mouse
// were over them) so the picture shows that look too.
void showHotStates(QWidget *page) {
  // Each named control gets an enter event at local (3,3). Names not found on the page are
  // skipped.
  for (const char *name : {"butStop", "chkTwo", "htkSetting1", "labState", "cmbChevron", "butUpdate"}) {
    if (auto *w = page->findChild<QWidget *>(name)) {
      QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
      QApplication::sendEvent(w, &enter);
    }
  }
  // Unlike the loop above, these controls also get a mouse move to a given point, so controls that
  // track the pointer inside themselves show that position.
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
  // Only one widget holds focus: lstHelp wins when present, and butRound is shown focused only
  // otherwise.
  if (auto *w = page->findChild<QWidget *>("butRound")) {
    w->setFocus();
  }
  if (auto *w = page->findChild<QWidget *>("lstHelp")) {
    w->setFocus();
  }
}

} // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QString screenshot;
  const QStringList args = app.arguments();
  // Only "--screenshot FILE" is recognised; a trailing --screenshot with no file is ignored, and
  // other arguments are passed over.
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--screenshot" && i + 1 < args.size()) {
      screenshot = args[++i];
    }
  }
  QTabWidget window;
  window.setWindowTitle("kvgallery2");
  QWidget *page1 = kv::kvGalleryPage1();
  QWidget *page2 = kv::kvGalleryPage2();
  window.addTab(page1, "kvControls");
  window.addTab(page2, "kvControls2");
  window.resize(780, 600);
  window.show();
  // Without a file, the program runs as an ordinary interactive window.
  if (screenshot.isEmpty()) {
    return app.exec();
  }
  int status = 1;
  // The capture runs 300 ms into the event loop, after the window is shown. The lambda captures
  // locals by reference; they stay alive because app.exec() below does not return until
  // app.quit().
  QTimer::singleShot(300, [&] {
    const QList<QWidget *> pages = {page1, page2};
    QList<QImage> shots;
    int width = 0;
    int height = 0;
    const qreal dpr = window.devicePixelRatioF();
    for (int i = 0; i < pages.size(); ++i) {
      // The page being grabbed is made the current tab first, so it is the visible one.
      window.setCurrentIndex(i);
      QApplication::setActiveWindow(&window);
      showHotStates(pages[i]);
      app.processEvents();
      QImage shot = pages[i]->grab().toImage();
      // The drop-down list is a window of its own: show it and paint it in.
      if (auto *combo = pages[i]->findChild<kv::kvComboBox *>("cmbDemo");
          combo != nullptr && combo->ShowDropDown()) {
        app.processEvents();
        QWidget *popup = combo->ListBoxCtrl()->window();
        const QImage list = popup->grab().toImage();
        // The popup's origin, mapped through global coordinates into page coordinates, puts the
        // list image where it appears over the page.
        const QPoint at = pages[i]->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
        QPainter overlay(&shot);
        overlay.drawImage(at, list);
        overlay.end();
        combo->HideDropDown();
      }
      width = std::max(width, shot.width());
      height += shot.height();
      shots << shot;
    }
    // Pages stack vertically: the width is the widest page and the height is the sum; e.g. 760x560
    // and 740x520 give 760x1080.
    QImage all(width, height, QImage::Format_RGB32);
    all.setDevicePixelRatio(1);
    all.fill(Qt::white);
    QPainter p(&all);
    int y = 0;
    for (QImage &shot : shots) {
      // A ratio of 1 makes drawImage copy pixels one to one, so y advances by pixel height.
      shot.setDevicePixelRatio(1);
      p.drawImage(0, y, shot);
      y += shot.height();
    }
    p.end();
    Q_UNUSED(dpr);
    // The format follows the file's suffix. main returns this status after the event loop ends.
    status = all.save(screenshot) ? 0 : 1;
    if (status != 0) {
      std::fprintf(stderr, "kvgallery2: cannot write %s\n", qPrintable(screenshot));
    }
    app.quit();
  });
  app.exec();
  return status;
}
