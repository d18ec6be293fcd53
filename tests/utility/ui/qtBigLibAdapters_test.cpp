/*
 * Tests the Qt adapters that sit behind cls_BigLib: filter and text conversion, known folders, the
 * message box and the file dialog control. Each dialog test queues a handler with whenModal before
 * calling into the library. The library call then blocks in the modal loop until that handler
 * answers. The file dialog tests also check that cancelling shows no message box.
 */
#include "app/utility/cls_BigLib.h"
#include "app/utility/ui/qtBigLibAdapters.h"
#include "support/BigLibFakes.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <fstream>

namespace {

// Each label|pattern pair becomes one Qt filter, and ';' between patterns becomes a space.
TEST(QtNameFilters, PipePairsBecomeQtFilters) {
  // The Windows-style '*.*' is rewritten to '*'.
  EXPECT_EQ(kv::qtNameFilters("All Files (*.*)|*.*"), QStringList{"All Files (*)"});
  EXPECT_EQ(kv::qtNameFilters("Settings (*.dat)|*.dat|Text|*.txt;*.log"),
            (QStringList{"Settings (*.dat)", "Text (*.txt *.log)"}));
  // An empty filter string still yields an all-files filter rather than an empty list.
  EXPECT_EQ(kv::qtNameFilters(""), QStringList{"All Files (*)"});
}

TEST(QtBoxText, CrLfBecomesLf) {
  // Both "\r\n" and a lone "\r" become "\n", so "a\r\n\r\nb\rc" keeps its blank line.
  EXPECT_EQ(kv::qtBoxText("a\r\n\r\nb\rc"), QString("a\n\nb\nc"));
}

TEST(QtKnownFolders, FollowTheStandardLocations) {
  // Test mode keeps writableLocation out of the user's real config folders; it is switched off
  // again below so later tests see the normal paths.
  QStandardPaths::setTestModeEnabled(true);
  kv::QtKnownFolders folders;
  kv::cls_BigLib lib;
  lib.setKnownFolders(&folders);
  const std::string config =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
      "/Korvella/Kv5220Ctl";
  // Kind 2 is the generic config location with the two names appended as folders, while kind 0 is
  // the program's own folder.
  EXPECT_EQ(lib.File_GetSystemPath(2, "Korvella", "Kv5220Ctl"), config);
  EXPECT_EQ(lib.File_GetSystemPath(0, "Korvella", "Kv5220Ctl"),
            QApplication::applicationDirPath().toStdString());
  QStandardPaths::setTestModeEnabled(false);
}

// Answers the next modal box or dialog from inside its event loop.
template <class F> void whenModal(F action) {
  // A zero-delay timer fires only once show() or exec() is spinning its modal event loop. A failed
  // ASSERT here leaves only the lambda.
  QTimer::singleShot(0, [action] {
    QWidget *w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    action(w);
  });
}

TEST(QtBigLibMessageBox, ButtonsMapToAnswers) {
  kv::QtBigLibMessageBox box;
  whenModal([](QWidget *w) {
    auto *mb = qobject_cast<QMessageBox *>(w);
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(mb->windowTitle(), "DOH Log Message Issued");
    // The "\r\n" pairs passed below arrive as "\n".
    EXPECT_EQ(mb->text(), "Halt Program:  \n\nx");
    mb->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(box.show(kv::MsgBoxIcon::Warning, kv::MsgBoxButtons::YesNo, "DOH Log Message Issued",
                     "Halt Program:  \r\n\r\nx"),
            kv::MsgBoxAnswer::No);
  whenModal([](QWidget *w) { qobject_cast<QMessageBox *>(w)->button(QMessageBox::Cancel)->click(); });
  EXPECT_EQ(box.show(kv::MsgBoxIcon::Critical, kv::MsgBoxButtons::OkCancel, "T", "t"),
            kv::MsgBoxAnswer::Cancel);
  // Three buttons: each its own answer, and Escape is Cancel.
  whenModal([](QWidget *w) {
    auto *mb = qobject_cast<QMessageBox *>(w);
    ASSERT_NE(mb, nullptr);
    EXPECT_EQ(mb->standardButtons(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    mb->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(box.show(kv::MsgBoxIcon::Question, kv::MsgBoxButtons::YesNoCancel, "T", "t"), kv::MsgBoxAnswer::No);
  // With Yes, No and Cancel all shown, Escape must still answer Cancel.
  whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(box.show(kv::MsgBoxIcon::Question, kv::MsgBoxButtons::YesNoCancel, "T", "t"), kv::MsgBoxAnswer::Cancel);
}

TEST(QtFileDialogControl, SaveReturnsTheChosenFileAndCancelIsCancel) {
  kvtest::TempFolder dir;
  QFileDialog dialog;
  // A non-native dialog is a real QWidget, so activeModalWidget finds it and accept() works.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  kv::QtFileDialogControl control(&dialog);
  kv::cls_BigLib lib;
  kvtest::RecordingMessageBox boxes;
  lib.setMessageBox(&boxes);
  lib.File_Dialog_SetCmControl(&control);

  whenModal([](QWidget *w) { qobject_cast<QDialog *>(w)->accept(); });
  std::string name = "Settings.dat", title;
  EXPECT_TRUE(
      lib.File_DialogSave(dir.path().string(), name, title, "Settings (*.dat)|*.dat", "Save Settings", true));
  // Accepting returns the full path of the preset name in the start folder, while title gets only
  // the bare file name.
  EXPECT_EQ(name, dir.file("Settings.dat"));
  EXPECT_EQ(title, "Settings.dat");
  EXPECT_EQ(dialog.windowTitle(), "Save Settings");
  EXPECT_EQ(dialog.nameFilters(), QStringList{"Settings (*.dat)"});

  whenModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
  // A cancelled open clears name.
  EXPECT_FALSE(lib.File_DialogOpen(dir.path().string(), name, title, "", "Load Settings"));
  EXPECT_EQ(name, "");
  EXPECT_TRUE(boxes.shown.empty());
}

// The program's dialog is made when it is first shown, and kept after that,
// so it still opens in the folder it was last in.
TEST(QtFileDialogControl, ADeferredDialogIsMadeOnFirstUseAndKept) {
  kvtest::TempFolder dir;
  QWidget owner;
  kv::QtFileDialogControl control(&owner, "dlgFile");
  // Constructing the control makes no dialog yet.
  EXPECT_EQ(owner.findChild<QFileDialog *>(), nullptr);
  kv::cls_BigLib lib;
  kvtest::RecordingMessageBox boxes;
  lib.setMessageBox(&boxes);
  lib.File_Dialog_SetCmControl(&control);

  QFileDialog *first = nullptr;
  whenModal([&first](QWidget *w) {
    first = qobject_cast<QFileDialog *>(w);
    first->reject();
  });
  std::string name, title;
  EXPECT_FALSE(lib.File_DialogOpen(dir.path().string(), name, title, "", "Load Settings"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), &owner);
  EXPECT_EQ(first->objectName(), "dlgFile");

  QWidget *second = nullptr;
  whenModal([&second](QWidget *w) {
    second = w;
    qobject_cast<QDialog *>(w)->reject();
  });
  EXPECT_FALSE(lib.File_DialogOpen(dir.path().string(), name, title, "", "Load Settings"));
  // The second open shows the same object, so only one dialog ever exists under owner.
  EXPECT_EQ(second, first);
  EXPECT_EQ(owner.findChildren<QFileDialog *>().size(), 1);
  EXPECT_TRUE(boxes.shown.empty());
}

} // namespace
