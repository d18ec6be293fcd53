// Program entry of Kv5220Ctl.
#include "app/settings/ProgramFiles.h"
#include "app/shell/AppInfo.h"
#include "app/shell/AppWorld.h"
#include "app/shell/ProgramVersion.h"
#include "app/shell/SettingsFileMenu.h"
#include "app/shell/cls_KvHelp.h"
#include "app/shell/frmMain.h"
#include "app/utility/ui/qtTextEncoding.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <string_view>

namespace {

// The program's options, declared once for both ways of starting.
struct CommandLine {
  const QCommandLineOption simulate{"simulate", "Start the simulated KV-5220 and offer it as a serial port."};
  const QCommandLineOption simulateIfNoPort{
      "simulate-if-no-port",
      "Start the simulated KV-5220 unless a configured port or a USB serial adapter can be opened."};
  const QCommandLineOption ini{"ini", "Use this INI file instead of the one in the configuration folder.",
                               "file"};
  const QCommandLineOption screenshot{"screenshot",
                                      "Save a picture of the main window to this file and quit.", "file"};
  const QCommandLineOption page{"page",
                                "Show this page first: 1 General, 2 Terminal Configuration, 3 Settings, "
                                "4 Input / Output, 5 Capture, 6 Connection.",
                                "n"};

  void declare(QCommandLineParser &parser) const {
    parser.setApplicationDescription("Control software for the KV-5220 ringing-signal generator.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({simulate, simulateIfNoPort, ini, screenshot, page});
    parser.addPositionalArgument("file", "A settings file (.dat) to open once connected.", "[file]");
  }
};

void nameApplication() {
  QCoreApplication::setOrganizationName(kv::kCompanyName);
  QCoreApplication::setApplicationName(kv::kApplicationName);
  QCoreApplication::setApplicationVersion(QString::fromStdString(kv::ProgramVersionText()));
}

// --help and --version only print, so they must work where no display can be
// opened (a terminal over ssh, a package check): a window application would
// abort there before it ever read its arguments.
bool asksOnlyForText(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "--") {
      break;
    }
    if (arg == "-h" || arg == "-?" || arg == "--help" || arg == "--help-all" || arg == "-v" ||
        arg == "--version") {
      return true;
    }
  }
  return false;
}

} // namespace

int main(int argc, char **argv) {
#ifdef SIGXFSZ
  // A file-size limit makes a write fail with EFBIG, which every save reports,
  // instead of ending the program with the user's work in it.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  const CommandLine commandLine;
  if (asksOnlyForText(argc, argv)) {
    QCoreApplication textOnly(argc, argv);
    nameApplication();
    QCommandLineParser parser;
    commandLine.declare(parser);
    parser.process(textOnly); // prints and exits
    return 0;
  }
  QApplication app(argc, argv);
  nameApplication();
  QApplication::setApplicationDisplayName("Kv5220Ctl");
  // Matches the installed .desktop entry, so desktops show its icon and name for the window.
  QGuiApplication::setDesktopFileName("com.korvella.kv5220ctl");

  QCommandLineParser parser;
  commandLine.declare(parser);
  parser.process(app);
  int firstPage = 0;
  if (parser.isSet(commandLine.page)) {
    bool ok = false;
    firstPage = parser.value(commandLine.page).toInt(&ok);
    if (!ok || firstPage < 1 || firstPage > kv::frmMain::kPageCount) {
      std::fprintf(stderr, "Kv5220Ctl: --page takes a page number from 1 to %d, not \"%s\".\n",
                   kv::frmMain::kPageCount, qPrintable(parser.value(commandLine.page)));
      return 2;
    }
  }

  // The communication log and the utility library live in the world.
  kv::AppOptions options;
  options.simulate = parser.isSet(commandLine.simulate);
  options.simulateIfNoPort = parser.isSet(commandLine.simulateIfNoPort);
  options.iniPath = kv::fileNameBytes(parser.value(commandLine.ini));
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

  // The configuration folder with its parents; a failure leaves the INI unwritten, nothing more.
  kv::cls_BigLib &lib = world.bigLib();
  const std::string appData = lib.File_GetSystemPath(2, kv::kCompanyName, kv::kApplicationName);
  std::string ignored;
  kv::cls_BigLib::File_DoesPathExist(appData, true, ignored);
  // The settings file the program starts with, until the user opens another.
  kv::AppInfo appInfo;
  appInfo.SettingsFilePath = lib.File_GetSystemPath(3, kv::kCompanyName, "Settings.dat");
  // The help catalogue; whatever goes wrong here leaves it as far as it got.
  kv::cls_KvHelp help(&lib, nullptr, &world.messageBox());
  help.A_ScanDirectory(kv::fileNameBytes(kv::cls_KvHelp::DefaultHelpFolder()), "pdf", "(r");
  appInfo.HelpCatalogue = &help;
  // A settings file named on the command line opens once the window has started.
  kv::frmMain window(world, appInfo);
  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty()) {
    window.settingsFileMenu().setCommandLineFile(files.front());
  }
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, [&window] { window.close(); });
  window.Startup(world.iniPath());
  if (firstPage != 0) {
    window.ShowPage(firstPage);
  }

  if (parser.isSet(commandLine.screenshot)) {
    const QString file = parser.value(commandLine.screenshot);
    // After the first refresh cycles, so the meters and lists show the instrument.
    QTimer::singleShot(1500, &window, [&window, file, firstPage] {
      if (firstPage != 0) {
        window.ShowPage(firstPage);
      }
      QTimer::singleShot(200, &window, [&window, file] {
        if (!window.grab().save(file)) {
          std::fprintf(stderr, "Kv5220Ctl: the picture could not be saved to %s.\n", qPrintable(file));
          QApplication::exit(1);
          return;
        }
        QApplication::quit();
      });
    });
  }
  return QApplication::exec();
}
