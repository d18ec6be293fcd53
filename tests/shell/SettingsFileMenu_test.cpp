// The File menu items and the opening of a file named on the command line,
// on a window with a fake settings host.
#include "app/shell/SettingsFileMenu.h"
#include "app/utility/cls_BigLib.h"
#include "support/BigLibFakes.h"
#include "support/SettingsFakeHost.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <fstream>

namespace {

const kv::SettingsFileProgram kProgram{"Kv5220Ctl", "1.0.51"};
// This is one GENERATOR block that sets Freq to 45. After a load, the host's Freq box is expected
// to read "45.0".
const std::string kFile = "Kv5220Ctl:2:1.0.51:2008-05-14:10-32-07\r\n*GENERATOR\r\nFreq= 45\r\n*END\r\n";

// Members are built in declaration order, so the folder, box recorder, library, host and window
// exist before the menu is built from them. Bench.dat is written into the temporary folder here.
struct MenuWorld {
  MenuWorld() : menu(lib, host, &window, kProgram) {
    lib.setMessageBox(&boxes);
    path = folder.file("Bench.dat");
    std::ofstream(path, std::ios::binary) << kFile;
  }
  kvtest::TempFolder folder;
  kvtest::RecordingMessageBox boxes;
  kv::cls_BigLib lib;
  kvtest::FakeSettingsHost host;
  QMainWindow window;
  kv::SettingsFileMenu menu;
  std::string path;
};

TEST(SettingsFileMenu, OpenAndSaveRunTheirOperations) {
  MenuWorld w;
  // No dialog control: the library reports it as an unexpected failure.
  EXPECT_FALSE(w.menu.SaveSettingsFile());
  // Each failed operation adds exactly one box, so the count goes from 1 to 2.
  ASSERT_EQ(w.boxes.shown.size(), 1u);
  EXPECT_EQ(w.boxes.shown[0].text, "Unexpected error:  File_DialogSave(): No file dialog has been set.");
  EXPECT_FALSE(w.menu.OpenSettingsFile());
  ASSERT_EQ(w.boxes.shown.size(), 2u);
  EXPECT_EQ(w.boxes.shown[1].text, "Unexpected error:  File_DialogOpen(): No file dialog has been set.");
  // Neither failed operation reached the settings host.
  EXPECT_TRUE(w.host.log.empty());
}

TEST(SettingsFileMenu, TheProgramNamesItselfAfterItsExecutable) {
  const kv::SettingsFileProgram program = kv::RunningSettingsFileProgram();
  // The name must match this test executable's name. The version must have exactly two dots.
  EXPECT_EQ(program.Name, "test_settings_menu");
  EXPECT_EQ(std::count(program.Version.begin(), program.Version.end(), '.'), 2) << program.Version;
}

TEST(SettingsFileMenu, CommandLineFileOpensAfterTheFirstFullCycleOutsideTheTick) {
  MenuWorld w;
  QSignalSpy opened(&w.menu, &kv::SettingsFileMenu::commandLineFileOpened);
  w.menu.setCommandLineFile(QString::fromStdString(w.path));
  w.menu.startupDone(true);
  // Ticks for slots 0 to 3, each followed by event processing, leave the file unopened. Only the
  // tick for slot 4 leads to the open.
  for (int slot = 0; slot < 4; ++slot) {
    w.menu.tickRan(true, slot);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(opened.count(), 0);
  w.menu.tickRan(true, 4);
  // The open is queued rather than run inside tickRan. It happens once the event loop runs, which
  // opened.wait drives.
  EXPECT_TRUE(w.host.log.empty()) << "nothing is loaded inside the tick";
  ASSERT_TRUE(opened.wait(1000));
  EXPECT_TRUE(opened.at(0).at(0).toBool());
  EXPECT_EQ(w.host.log.front(), "CloseCadenceEditor");
  EXPECT_EQ(w.host.boxes["Freq"], "45.0");
  EXPECT_EQ(w.host.caption, "KV-5220 Ringing Generator [Bench.dat]");
  // A further cycle does not open the file again, so the count stays at 1.
  w.menu.tickRan(true, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(opened.count(), 1);
}

TEST(SettingsFileMenu, CommandLineFileWithoutAConnectionOpensAtOnceFromARelativePathOrUrl) {
  MenuWorld w;
  const QString old = QDir::currentPath();
  // The relative name is resolved while the test folder is current, and the old folder is restored
  // before startup. The host still receives the full path.
  QDir::setCurrent(QString::fromStdString(w.folder.path().string()));
  w.menu.setCommandLineFile("Bench.dat");
  QDir::setCurrent(old);
  QSignalSpy opened(&w.menu, &kv::SettingsFileMenu::commandLineFileOpened);
  // With no connection, no tick is awaited. The result still arrives through the event loop, hence
  // the wait.
  w.menu.startupDone(false);
  ASSERT_TRUE(opened.wait(1000));
  EXPECT_TRUE(opened.at(0).at(0).toBool());
  EXPECT_EQ(w.host.path, w.path);

  kvtest::FakeSettingsHost again;
  // The second menu shares the library and window but has its own host, so again.path reflects
  // only the URL form.
  kv::SettingsFileMenu byUrl(w.lib, again, &w.window, kProgram);
  QSignalSpy openedByUrl(&byUrl, &kv::SettingsFileMenu::commandLineFileOpened);
  byUrl.setCommandLineFile(QUrl::fromLocalFile(QString::fromStdString(w.path)).toString());
  byUrl.startupDone(false);
  ASSERT_TRUE(openedByUrl.wait(1000));
  EXPECT_EQ(again.path, w.path);
}

TEST(SettingsFileMenu, AnUnreadableCommandLineFileGetsTheMenusMessage) {
  MenuWorld w;
  const std::string missing = w.folder.file("gone.dat");
  w.menu.setCommandLineFile(QString::fromStdString(missing));
  QSignalSpy opened(&w.menu, &kv::SettingsFileMenu::commandLineFileOpened);
  w.menu.startupDone(true);
  // A tick that reports a lost link also releases the pending open, before any full cycle.
  w.menu.tickRan(false, 0); // the link went down
  ASSERT_TRUE(opened.wait(1000));
  // The signal carries false, and the box uses the menu's own title.
  EXPECT_FALSE(opened.at(0).at(0).toBool());
  ASSERT_EQ(w.boxes.shown.size(), 1u);
  EXPECT_EQ(w.boxes.shown[0].title, "Load Settings from a File");
  EXPECT_EQ(w.boxes.shown[0].text,
            "Unable to load the settings.\r\n\r\nCannot open " + missing + ": No such file or directory.");
}

} // namespace
