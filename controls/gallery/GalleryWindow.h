// The gallery's main window: one tab page per control library, and a grab of
// the window to a PNG file for looking at the controls without a display.
#pragma once

#include <QMainWindow>
#include <QString>

class QTabWidget;

namespace kv {

class GalleryWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit GalleryWindow(QWidget *parent = nullptr);

  // Adds a page; each control library contributes one.
  void addPage(QWidget *page, const QString &title);
  // Saves a picture of the window after the given number of animation ticks,
  // then quits the application.
  void screenshotAfterTicks(const QString &path, int ticks);

signals:
  // One step of every page's animation.
  void tick();

private:
  QTabWidget *pages_ = nullptr;
  int ticks_ = 0;
};

} // namespace kv
