// kvgallery: shows the custom controls animated, as the program uses them.
//   kvgallery [--screenshot FILE.png]
// With --screenshot the window is grabbed after a few animation ticks and the
// program exits (useful under xvfb-run).
#include "controls/controls1/kvGalleryPage1.h"
#include "controls/controls2/kvGalleryPage2.h"
#include "controls/gallery/ControlPages.h"
#include "controls/gallery/GalleryWindow.h"
#include "controls/gallery/LevelMeterPage.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kvgallery"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Gallery of the Kv5220Ctl custom controls"));
  parser.addHelpOption();
  const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                      QStringLiteral("Save a picture of the window to <file> and exit."),
                                      QStringLiteral("file"));
  parser.addOption(screenshot);
  parser.process(app);

  kv::GalleryWindow window;
  auto *levelMeters = new kv::LevelMeterPage;
  QObject::connect(&window, &kv::GalleryWindow::tick, levelMeters, &kv::LevelMeterPage::step);
  window.addPage(levelMeters, QStringLiteral("Level meters (kvLevelMtr)"));
  window.addPage(kv::kvGalleryPage1(), QStringLiteral("kvControls"), kv::grabControlPage);
  window.addPage(kv::kvGalleryPage2(), QStringLiteral("kvControls2"), kv::grabControlPage);

  if (parser.isSet(screenshot)) {
    window.screenshotAfterTicks(parser.value(screenshot), 40);
  }
  window.resize(820, 620);
  window.show();
  return app.exec();
}
