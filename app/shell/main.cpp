// Program entry of Kv5220Ctl.
#include "app/settings/ProgramFiles.h"
#include "app/shell/AppWorld.h"
#include "app/shell/frmMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(kv::kCompanyName);
  QApplication::setApplicationName(kv::kApplicationName);
  QApplication::setApplicationDisplayName("Kv5220Ctl");

  QCommandLineParser parser;
  parser.setApplicationDescription("Control software for the KV-5220 ringing-signal generator.");
  parser.addHelpOption();
  const QCommandLineOption simulate("simulate", "Start the simulated KV-5220 and offer it as a serial port.");
  const QCommandLineOption simulateIfNoPort(
      "simulate-if-no-port",
      "Start the simulated KV-5220 unless a configured port or a USB serial adapter can be opened.");
  const QCommandLineOption ini("ini", "Use this INI file instead of the one in the configuration folder.",
                               "file");
  const QCommandLineOption screenshot("screenshot",
                                      "Save a picture of the main window to this file and quit.", "file");
  parser.addOptions({simulate, simulateIfNoPort, ini, screenshot});
  parser.process(app);

  kv::AppOptions options;
  options.simulate = parser.isSet(simulate);
  options.simulateIfNoPort = parser.isSet(simulateIfNoPort);
  options.iniPath = parser.value(ini).toStdString();
  kv::AppWorld world(options);

  bool wantSim = options.simulate;
  if (!wantSim && options.simulateIfNoPort) {
    wantSim = !world.hasLikelyInstrumentPort();
  }
  if (wantSim) {
    std::string error;
    if (!world.startSimulator(error)) {
      QMessageBox::warning(
          nullptr, "Kv5220Ctl",
          QString("The simulated instrument could not be started: %1").arg(QString::fromStdString(error)));
    }
  }

  kv::frmMain window(world);
  window.show();
  if (parser.isSet(screenshot)) {
    const QString file = parser.value(screenshot);
    QTimer::singleShot(1000, &window, [&window, file] {
      window.grab().save(file);
      QApplication::quit();
    });
  }
  return QApplication::exec();
}
