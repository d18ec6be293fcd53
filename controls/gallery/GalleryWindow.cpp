#include "controls/gallery/GalleryWindow.h"

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>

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

void GalleryWindow::addPage(QWidget *page, const QString &title) {
  pages_->addTab(page, title);
}

void GalleryWindow::screenshotAfterTicks(const QString &path, int ticks) {
  connect(this, &GalleryWindow::tick, this, [this, path, ticks] {
    if (ticks_ != ticks) {
      return;
    }
    // Let the last tick's repaints reach the screen before grabbing.
    QTimer::singleShot(100, this, [this, path] {
      const bool saved = grab().save(path, "PNG");
      if (!saved) {
        std::fprintf(stderr, "kvgallery: cannot write the screenshot to %s\n", qPrintable(path));
      }
      QApplication::exit(saved ? 0 : 1);
    });
  });
}

} // namespace kv
