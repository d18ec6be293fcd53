// The gallery's main window: one tab page per control library, and a grab of
// the window to a PNG file for looking at the controls without a display.
#pragma once

#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QString>

#include <functional>

class QTabWidget;

namespace kv {

class GalleryWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit GalleryWindow(QWidget *parent = nullptr);

  // Grabs a page for the screenshot (hot states, open pop-ups …); by default
  // the page's own pixels.
  using PageGrab = std::function<QImage(QWidget *page)>;

  // Adds a page; each control library contributes one.
  void addPage(QWidget *page, const QString &title, PageGrab grab = {});
  // Saves a picture of every page, one under the other, after the given number
  // of animation ticks, then quits the application.
  void screenshotAfterTicks(const QString &path, int ticks);

signals:
  // One step of every page's animation.
  void tick();

private:
  QImage grabAllPages();

  QTabWidget *pages_ = nullptr;
  QList<PageGrab> grabs_;
  int ticks_ = 0;
};

} // namespace kv
