/*
 * Hosts one tab per page in a main window and runs a shared 50 ms timer whose tick signal both
 * counts ticks_ and drives the page animations. addPage keeps grabs_ index-aligned with the tabs,
 * so grabAllPages can call grabs_[i] for tab i and stack the results. screenshotAfterTicks waits
 * for the requested tick, saves the stacked picture and exits with status 0 or 1.
 */
#include "controls/gallery/GalleryWindow.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace kv {

GalleryWindow::GalleryWindow(QWidget *parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Kv5220Ctl control gallery"));
  pages_ = new QTabWidget(this);
  setCentralWidget(pages_);
  auto *timer = new QTimer(this);
  timer->setInterval(50);
  connect(timer, &QTimer::timeout, this, [this] {
    ++ticks_;
    emit tick();
  });
  timer->start();
}

void GalleryWindow::addPage(QWidget *page, const QString &title, PageGrab grab) {
  pages_->addTab(page, title);
  // A null grab is replaced by a plain widget grab, so every entry in grabs_ can be called.
  grabs_.append(grab ? std::move(grab) : PageGrab([](QWidget *p) { return p->grab().toImage(); }));
}

QImage GalleryWindow::grabAllPages() {
  QList<QImage> shots;
  int width = 0;
  int height = 0;
  for (int i = 0; i < pages_->count(); ++i) {
    pages_->setCurrentIndex(i);
    QApplication::setActiveWindow(this);
    QApplication::processEvents();
    QImage shot = grabs_[i](pages_->widget(i));
    shot.setDevicePixelRatio(1);
    width = std::max(width, shot.width());
    height += shot.height();
    shots << shot;
  }
  // At least 1x1, so a window with no pages still gives a valid image.
  QImage all(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  all.fill(Qt::white);
  QPainter p(&all);
  int y = 0;
  for (const QImage &shot : shots) {
    p.drawImage(0, y, shot);
    y += shot.height();
  }
  return all;
}

void GalleryWindow::screenshotAfterTicks(const QString &path, int ticks) {
  connect(this, &GalleryWindow::tick, this, [this, path, ticks] {
    // ticks_ only grows, so this connection acts on exactly one tick.
    if (ticks_ != ticks) {
      return;
    }
    // Let the last tick's repaints reach the screen before grabbing.
    QTimer::singleShot(100, this, [this, path] {
      const bool saved = grabAllPages().save(path, "PNG");
      if (!saved) {
        std::fprintf(stderr, "kvgallery: cannot write the screenshot to %s\n", qPrintable(path));
      }
      QApplication::exit(saved ? 0 : 1);
    });
  });
}

} // namespace kv
