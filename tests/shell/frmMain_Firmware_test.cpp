// The update window's "Update Firmware..." run against the main window's own
// connection, dialog and message box.
#include "support/MainWindowFixture.h"

#include "app/utility/FileDialogControl.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(MainWindowFirmware, TheImageIsPickedInTheProgramsFirmwareFolderAndAMissingToolLeavesTheInstrumentAlone) {
  kvtest::MainWindowFixture f;
  f.addInstrument(3);
  kv::frmMain &w = f.start();
  ASSERT_NE(w.DeviceID(), 0);
  kvtest::ScriptedFileDialog dialog;
  f.world->bigLib().File_Dialog_SetCmControl(&dialog);
  f.newCommands(3);

  // Cancelling the dialog ends the update before anything is sent.
  bool accepted = true;
  w.PerformFirmwareUpdate(accepted);
  EXPECT_FALSE(accepted);
  ASSERT_EQ(dialog.requests.size(), 1u);
  const QString folder = QCoreApplication::applicationDirPath() + "/Firmware";
  EXPECT_EQ(dialog.requests[0].InitDir, folder.toStdString());
  EXPECT_EQ(dialog.requests[0].DialogTitle, "Select Programming File");

  // An image but no flashing tool beside the program: the box names the tool,
  // and the instrument is neither reset nor put into its update mode.
  dialog.path = f.dir.filePath("image.bin").toStdString();
  std::ofstream(dialog.path) << "firmware";
  w.PerformFirmwareUpdate(accepted);
  EXPECT_FALSE(accepted);
  ASSERT_EQ(f.boxes.shown.size(), 1u);
  EXPECT_EQ(f.boxes.shown[0].title, w.appInfo().Title);
  EXPECT_NE(f.boxes.shown[0].text.find("Error when executing firmware update: the flashing tool \"" +
                                       QDir::toNativeSeparators(folder).toStdString()),
            std::string::npos)
      << f.boxes.shown[0].text;
  EXPECT_NE(f.boxes.shown[0].text.find("was not found."), std::string::npos);
  EXPECT_TRUE(f.newCommands(3).empty());
  EXPECT_NE(w.DeviceID(), 0);
  f.world->bigLib().File_Dialog_SetCmControl(nullptr);
}

} // namespace
