/*
 * These tests show how cls_BigLib passes a request (title, file name, filter and starting folder)
 * to the dialog object set with File_Dialog_SetCmControl. The result is copied into the name and
 * title arguments. A cancel clears them silently, while a failure or a missing dialog is reported
 * in the message box.
 */
#include "app/utility/cls_BigLib.h"
#include "support/BigLibFakes.h"
#include "support/ScriptedFileDialog.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using kv::FileDialogOutcome;
using kv::MsgBoxAnswer;

// The scripted dialog records each request and which kind was asked, then returns the preset
// result.
struct DialogWorld {
  DialogWorld() {
    lib.setMessageBox(&boxes);
    lib.File_Dialog_SetCmControl(&dialog);
  }
  kvtest::RecordingMessageBox boxes;
  kvtest::ScriptedFileDialog dialog;
  kv::cls_BigLib lib;
};

TEST(FileDialog, OpenPassesTheRequestAndReturnsTheChoice) {
  DialogWorld w;
  w.dialog.result = kv::FileDialogResult{FileDialogOutcome::Accepted, "/home/u/Documents/Kv5220Ctl/a.dat", "a.dat", ""};
  std::string name = "Settings.dat", title = "stale";
  // An empty filter becomes "All Files (*.*)|*.*". The name receives the full chosen path and the
  // title just the file name.
  EXPECT_TRUE(w.lib.File_DialogOpen("/home/u/Documents", name, title, "", "Load Settings"));
  ASSERT_EQ(w.dialog.requests.size(), 1u);
  EXPECT_EQ(w.dialog.asked[0], "open");
  EXPECT_EQ(w.dialog.requests[0].DialogTitle, "Load Settings");
  EXPECT_EQ(w.dialog.requests[0].FileName, "Settings.dat");
  EXPECT_EQ(w.dialog.requests[0].Filter, "All Files (*.*)|*.*");
  EXPECT_EQ(w.dialog.requests[0].InitDir, "/home/u/Documents");
  EXPECT_EQ(name, "/home/u/Documents/Kv5220Ctl/a.dat");
  EXPECT_EQ(title, "a.dat");
  EXPECT_TRUE(w.boxes.shown.empty());
}

TEST(FileDialog, CancelEmptiesSilentlyAndFailureReports) {
  DialogWorld w;
  std::string name = "x", title = "y";
  w.dialog.result = kv::FileDialogResult{FileDialogOutcome::Cancelled, "", "", ""};
  // A cancel empties both strings and returns false without any box. A given filter is passed on
  // unchanged.
  EXPECT_FALSE(w.lib.File_DialogSave("", name, title, "Data (*.dat)|*.dat", "Save", true));
  EXPECT_EQ(w.dialog.requests[0].Filter, "Data (*.dat)|*.dat");
  EXPECT_EQ(name, "");
  EXPECT_EQ(title, "");
  EXPECT_TRUE(w.boxes.shown.empty());

  name = "x";
  // A failure also empties the name, and the dialog's own text is shown after the calling method's
  // name.
  w.dialog.result = kv::FileDialogResult{FileDialogOutcome::Failed, "", "", "Folder not readable"};
  EXPECT_FALSE(w.lib.File_DialogOpen("", name, title, "", "Open"));
  EXPECT_EQ(name, "");
  ASSERT_EQ(w.boxes.shown.size(), 1u);
  EXPECT_EQ(w.boxes.shown[0].text, "Unexpected error:  File_DialogOpen(): Folder not readable");
  EXPECT_FALSE(w.lib.File_DialogSave("", name, title, "", "Save", false));
  EXPECT_EQ(w.boxes.shown[1].text, "Unexpected error:  File_DialogSave(): Folder not readable");
}

TEST(FileDialog, SaveOverExistingFileAsksFirst) {
  kvtest::TempFolder dir;
  const std::string existing = dir.file("Settings.dat");
  std::ofstream(existing) << "x";
  DialogWorld w;
  w.dialog.result = kv::FileDialogResult{FileDialogOutcome::Accepted, existing, "Settings.dat", ""};
  w.boxes.answers = {MsgBoxAnswer::No, MsgBoxAnswer::Yes};
  std::string name, title;
  // With the last argument true, choosing an existing file asks first. The first answer, No, makes
  // the save fail. The second, Yes, accepts the chosen path.
  EXPECT_FALSE(w.lib.File_DialogSave("", name, title, "", "Save", true));
  ASSERT_EQ(w.boxes.shown.size(), 1u);
  EXPECT_EQ(w.boxes.shown[0].title, "File Exists");
  EXPECT_EQ(w.boxes.shown[0].buttons, kv::MsgBoxButtons::YesNo);
  EXPECT_EQ(w.boxes.shown[0].text,
            "The file:  " + existing + "  already exists.\r\n\r\nDo you wish to write over this file?");
  EXPECT_TRUE(w.lib.File_DialogSave("", name, title, "", "Save", true));
  EXPECT_EQ(name, existing);
  // With the last argument false, the save goes ahead without asking, so no further box appears. A
  // chosen file that does not exist is not asked about either.
  EXPECT_TRUE(w.lib.File_DialogSave("", name, title, "", "Save", false)); // not asked
  EXPECT_EQ(w.boxes.shown.size(), 2u);
  w.dialog.result->FileName = dir.file("new.dat");
  EXPECT_TRUE(w.lib.File_DialogSave("", name, title, "", "Save", true)); // nothing to overwrite
  EXPECT_EQ(w.boxes.shown.size(), 2u);
}

TEST(FileDialog, WithoutADialogObjectReportsAndFails) {
  // No dialog object is set, so the open fails, empties the name and reports the reason.
  kvtest::RecordingMessageBox boxes;
  kv::cls_BigLib lib;
  lib.setMessageBox(&boxes);
  std::string name = "n", title = "t";
  EXPECT_FALSE(lib.File_DialogOpen("", name, title, "", "Open"));
  EXPECT_EQ(name, "");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Unexpected error:  File_DialogOpen(): No file dialog has been set.");
}

} // namespace
