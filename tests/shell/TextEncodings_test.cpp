// The program's two text encodings: instrument text in Latin-1 both ways, and
// file names as the file system writes them, in the helpers and where a user
// reads them: the window's caption, the settings-file messages and the box
// that shows the instrument's own message.
#include "support/MainWindowFixture.h"

#include "app/utility/ui/qtTextEncoding.h"

#include <QAction>
#include <QDir>

#include <fstream>
#include <string>

namespace {

using kvtest::MainWindowFixture;

// "Réglages été" as UTF-8 bytes, as a Linux file system holds the name.
const std::string kUtf8Name = "R\xc3\xa9glages \xc3\xa9t\xc3\xa9";
const QString kName = QString::fromUtf8("R\u00e9glages \u00e9t\u00e9");

TEST(TextEncodings, InstrumentTextIsLatin1BothWays) {
  struct Row {
    std::string bytes;
    QString text;
  };
  const Row rows[] = {
      {"Sine", "Sine"},
      {"Tension coup\xe9"
       "e",
       QString::fromUtf8("Tension coup\u00e9e")},
      {"\xb5"
       "A \xb0"
       "C \xff",
       QString::fromUtf8("\u00b5A \u00b0C \u00ff")},
      {std::string("a\0b", 3), QString(QLatin1String("a\0b", 3))},
  };
  for (const Row &r : rows) {
    EXPECT_EQ(kv::instrumentText(r.bytes), r.text) << r.bytes;
    EXPECT_EQ(kv::instrumentBytes(r.text), r.bytes) << r.text.toStdString();
  }
  std::string all;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
  }
  EXPECT_EQ(kv::instrumentBytes(kv::instrumentText(all)), all) << "every byte comes back as it went";
  EXPECT_EQ(kv::instrumentBytes(QString::fromUtf8("5 \u03a9")), "5 ?") << "no Latin-1 character for it";
}

TEST(TextEncodings, FileNamesAreDecodedAsTheFileSystemWritesThem) {
  const std::string names[] = {"Settings.dat", kUtf8Name + ".dat", "/tmp/\xe6\xb8\xac\xe5\xae\x9a/Bench.dat"};
  for (const std::string &name : names) {
    const QString text = kv::fileNameText(name);
    EXPECT_EQ(text, QString::fromUtf8(name.c_str())) << name;
    EXPECT_EQ(kv::fileNameBytes(text), name);
  }
}

// A settings file whose name is written in UTF-8: saved and opened, the
// caption shows the name as it was written; a save that cannot be made says
// so with the name as written too.
TEST(TextEncodings, TheCaptionAndTheSettingsMessagesShowAUtf8NameAsWritten) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  kvtest::ScriptedFileDialog dialog;
  f.world->bigLib().File_Dialog_SetCmControl(&dialog);
  const std::string folder = kv::fileNameBytes(f.dir.path());
  dialog.path = folder + "/" + kUtf8Name + ".dat";

  struct Step {
    const char *what;
    QAction *item;
  };
  for (const Step &step : {Step{"save", w.mnuSave}, Step{"open", w.mnuOpen}}) {
    SCOPED_TRACE(step.what);
    w.setWindowTitle("KV-5220 Ringing Generator");
    step.item->trigger();
    EXPECT_TRUE(w.windowTitle().endsWith(" [" + kName + ".dat]")) << w.windowTitle().toStdString();
    EXPECT_TRUE(f.boxes.shown.empty()) << (f.boxes.shown.empty() ? "" : f.boxes.shown.front().text);
  }

  // A folder in the file's place: the message names it as the file system does.
  const std::string blocked = folder + "/" + kUtf8Name;
  ASSERT_TRUE(QDir().mkdir(kv::fileNameText(blocked)));
  dialog.path = blocked;
  w.mnuSave->trigger();
  ASSERT_FALSE(f.boxes.shown.empty());
  EXPECT_TRUE(kv::fileNameText(f.boxes.shown.back().text).contains(kName + " is a folder."))
      << f.boxes.shown.back().text;
  f.world->bigLib().File_Dialog_SetCmControl(nullptr);
}

// The instrument's own message (a system error it announces) carries
// Latin-1 text: the box shows it in the encoding boxes take, so "é" stays "é".
TEST(TextEncodings, TheInstrumentsMessageBoxKeepsItsLatin1Letters) {
  MainWindowFixture f;
  kvsim::Simulator &sim = f.addInstrument(1);
  f.start();
  sim.raiseSystemError(2, 26, 77,
                       "Tension coup\xe9"
                       "e");
  f.tick(2);
  ASSERT_FALSE(f.boxes.shown.empty());
  const QString text = kv::fileNameText(f.boxes.shown.back().text);
  EXPECT_TRUE(text.contains(QString::fromUtf8("Tension coup\u00e9e"))) << f.boxes.shown.back().text;
}

} // namespace
