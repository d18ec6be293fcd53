// The help catalogue on a Help folder fixture: revisions, index and topic
// files, opening a manual at a page, the Help menu's entries, and files that
// cannot be read.
#include "app/shell/cls_KvHelp.h"
#include "app/utility/cls_BigLib.h"
#include "shell/RecordingShell.h"
#include "support/BigLibFakes.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

namespace {

using kvtest::RecordingMessageBox;
using kvtest::RecordingShell;

// Turns each viewer call into one text line in a vector that the fixture owns, so a test can
// compare the exact order of title changes, URL opens and closes.
class RecordingViewer : public kv::HelpViewer {
public:
  // Holds only a reference, so the vector must outlive every viewer that the factory makes; the
  // fixture's viewerEvents member does.
  explicit RecordingViewer(std::vector<std::string> &events) : events_(events) {}
  void SetTitle(const QString &title) override { events_.push_back("title " + title.toStdString()); }
  // Always reports success, so any failed show in these tests comes from the catalogue, the
  // factory or the viewer mode, never from this viewer.
  bool OpenUrl(const QUrl &url) override {
    events_.push_back("open " + url.toString().toStdString());
    return true;
  }
  void Close() override { events_.push_back("close"); }

private:
  std::vector<std::string> &events_;
};

// A copy of the fixture folder that a test may change.
class HelpCatalogue : public ::testing::Test {
protected:
  // The folder name holds a blank, quotes and "#" so that turning paths into URLs is exercised.
  // The copy lets a test delete, rename or overwrite fixture files freely, and the factory routes
  // every viewer call into viewerEvents instead of the desktop.
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    folder = temp.filePath("Help \"folder\" #1");
    // With no copy options, std::filesystem::copy of a directory copies the files directly inside
    // it into the new folder.
    std::filesystem::copy(KV_HELP_FIXTURE_DIR, folder.toStdString());
    help.setViewerFactory([this] { return std::make_unique<RecordingViewer>(viewerEvents); });
  }
  // Expected paths are built the same way the scan builds them, so comparisons with FullPathName
  // match character for character.
  std::string path(const char *name) const { return QDir(folder).filePath(name).toStdString(); }
  // "(r" is the revision delimiter: "User Manual(r9).pdf" and "User Manual(r10).pdf" are one
  // manual, and r10 is kept, so revisions compare as numbers (10 > 9) and not as text.
  void scan() { help.A_ScanDirectory(folder.toStdString(), "pdf", "(r"); }
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (int i = 0; i < help.DocCount(); ++i) {
      out.push_back(help.DocTitle(i));
    }
    return out;
  }
  // fromLocalFile percent-encodes the folder's "#", so only the "page=N" fragment set here follows
  // the real "#"; a page of 0 or below gives a URL with no fragment.
  QUrl urlOf(const char *name, int page) const {
    QUrl u = QUrl::fromLocalFile(QString::fromStdString(path(name)));
    if (page > 0) {
      u.setFragment(QStringLiteral("page=%1").arg(page));
    }
    return u;
  }

  // The members are built in order: clock before lib, which takes it, and lib, shell and box
  // before help, which keeps pointers to them.
  QTemporaryDir temp;
  QString folder;
  kvtest::FakeClock clock;
  kv::cls_BigLib lib{clock};
  RecordingShell shell;
  RecordingMessageBox box;
  // viewerEvents is declared before help, so it is destroyed after help, and a viewer that help
  // closes while being destroyed can still record into it.
  std::vector<std::string> viewerEvents;
  kv::cls_KvHelp help{&lib, &shell, &box};
};

// Catalogue order follows the file names (Programming, Quick, User, Zeta), not the titles from the
// index; the no-index test sees the same order.
TEST_F(HelpCatalogue, KeepsTheNewestRevisionOfEachManualWithItsIndexEntries) {
  scan();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Programming Guide & Command Reference", "Quick Start Guide",
                                                "KV-5220 User Manual", "Release Notes, all models"}));
  const kv::cls_KvHelpDoc *manual = help.Doc(2);
  ASSERT_NE(manual, nullptr);
  EXPECT_EQ(manual->FullPathName(), path("User Manual(r10).pdf"));
  EXPECT_EQ(manual->Group(), "Manuals");
  EXPECT_EQ(manual->DeviceCount(), 2);
  EXPECT_EQ(manual->DeviceModel(0), 5220);
  EXPECT_EQ(manual->DeviceModel(1), 5221);
  // A device index past the end or below zero reads as model 0 instead of failing.
  EXPECT_EQ(manual->DeviceModel(2), 0);
  EXPECT_EQ(manual->DeviceModel(-1), 0);
  EXPECT_TRUE(manual->LogTrappedErrors);
  ASSERT_EQ(manual->Topics().size(), 4u);
  EXPECT_EQ(manual->Topics()[1].Key, "connect");
  EXPECT_EQ(manual->Topics()[1].Page, 12);

  const kv::cls_KvHelpDoc *guide = help.Doc(0);
  EXPECT_EQ(guide->FullPathName(), path("Programming Guide(r3).pdf"));
  ASSERT_EQ(guide->Topics().size(), 3u); // the old revision's topics are not read
  EXPECT_EQ(guide->Topics()[0].Name, "Reading Registers");
  const kv::cls_KvHelpDoc *quick = help.Doc(1);
  // A manual with no index entry still appears, with an empty group, no devices and, without a
  // topic file, no topics.
  EXPECT_EQ(quick->Group(), "");
  EXPECT_EQ(quick->DeviceCount(), 0);
  EXPECT_TRUE(quick->Topics().empty());
  // A device entry that is not a number reads as 0 but keeps its slot, so the entry after it is
  // still at index 1.
  EXPECT_EQ(help.Doc(3)->DeviceModel(0), 0); // "x-5220"
  EXPECT_EQ(help.Doc(3)->DeviceModel(1), 5220);

  // Out-of-range indexes give an empty title and a null document rather than failing.
  EXPECT_EQ(help.DocTitle(4), "");
  EXPECT_EQ(help.DocTitle(-1), "");
  EXPECT_EQ(help.Doc(4), nullptr);
  // Doh_Get returns the accumulated error log; it stays empty through a scan of well-formed files.
  EXPECT_EQ(lib.Doh_Get(), ""); // nothing went wrong
}

// Without the index, each title is the file name with its extension and revision part cut off.
// "Zeta Notes (r1).pdf" keeps the blank before "(r", giving "Zeta Notes ". Topic files are per
// revision and still read.
TEST_F(HelpCatalogue, WithoutTheDocumentIndexTheTitlesComeFromTheFileNames) {
  QFile::remove(QString::fromStdString(path("Index.csv")));
  scan();
  EXPECT_EQ(titles(),
            (std::vector<std::string>{"Programming Guide", "Quick Start", "User Manual", "Zeta Notes "}));
  EXPECT_EQ(help.Doc(2)->Topics().size(), 4u);
}

TEST_F(HelpCatalogue, ShowsTheManualAtTheTopicsPage) {
  scan();
  // By key, in every manual: the user manual's " connect " key, any case.
  EXPECT_TRUE(help.A_ShowDocument("", "CONNECT", ""));
  // By key within one manual: "intro" is on page 2 of the guide.
  EXPECT_TRUE(help.A_ShowDocument("", "intro", "Programming Guide & Command Reference"));
  // By name.
  EXPECT_TRUE(help.A_ShowDocument("writing registers", "", ""));
  // The key is tried before the name.
  EXPECT_TRUE(help.A_ShowDocument("Introduction", "set", ""));
  // A topic the manual does not have falls back to the manual itself, page 1.
  EXPECT_TRUE(help.A_ShowDocument("", "cadence", "Quick Start Guide"));
  // Nothing found.
  EXPECT_FALSE(help.A_ShowDocument("", "nokey", ""));
  EXPECT_FALSE(help.A_ShowDocument("", "", "No Such Manual"));
  EXPECT_FALSE(help.A_ShowDocument("", "", ""));

  // Each successful show sets the viewer title (this prefix, two blanks, the manual's title) and
  // then opens the URL; failed shows record nothing.
  const std::string prefix = "title Quelba Help:  ";
  EXPECT_EQ(viewerEvents, (std::vector<std::string>{
                              prefix + "KV-5220 User Manual",
                              "open " + urlOf("User Manual(r10).pdf", 12).toString().toStdString(),
                              prefix + "Programming Guide & Command Reference",
                              "open " + urlOf("Programming Guide(r3).pdf", 2).toString().toStdString(),
                              prefix + "Programming Guide & Command Reference",
                              "open " + urlOf("Programming Guide(r3).pdf", 9).toString().toStdString(),
                              prefix + "Programming Guide & Command Reference",
                              "open " + urlOf("Programming Guide(r3).pdf", 9).toString().toStdString(),
                              prefix + "Quick Start Guide",
                              "open " + urlOf("Quick Start.pdf", 1).toString().toStdString(),
                          }));
  // The folder's blanks, quotes and "#" are part of the path, not of the page.
  const QUrl first = urlOf("User Manual(r10).pdf", 12);
  // Converting back to a local file recovers the exact path, so the "#" in the folder name never
  // leaks into the page fragment.
  EXPECT_EQ(first.toLocalFile().toStdString(), path("User Manual(r10).pdf"));
  EXPECT_EQ(first.fragment(), "page=12");
}

// Without setViewerFactory the catalogue's own viewer is used, and it hands the page-bearing URL
// to the shell's open call.
TEST_F(HelpCatalogue, TheDefaultViewerHandsTheUrlToTheDesktop) {
  kv::cls_KvHelp desktopHelp(&lib, &shell, &box);
  desktopHelp.A_ScanDirectory(folder.toStdString(), "pdf", "(r");
  EXPECT_TRUE(desktopHelp.A_ShowDocument("Ringing Cadences", "", ""));
  ASSERT_EQ(shell.opened.size(), 1);
  EXPECT_EQ(shell.opened[0], urlOf("User Manual(r10).pdf", 41));
  EXPECT_EQ(shell.opened[0].toString(QUrl::FullyEncoded).toStdString().rfind("file:///", 0), 0u);

  // A desktop without a PDF viewer: the user is told, not left waiting.
  shell.openResult = false;
  EXPECT_FALSE(desktopHelp.A_ShowDocument("", "", "Quick Start Guide"));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].title, "Can Not Show Help Document");
  EXPECT_NE(box.shown[0].text.find(path("Quick Start.pdf")), std::string::npos);
}

// A factory that returns null fails the show and tells the user through the message box, with this
// exact text.
TEST_F(HelpCatalogue, AViewerThatCannotBeCreatedIsReported) {
  scan();
  help.setViewerFactory([] { return nullptr; });
  EXPECT_FALSE(help.A_ShowDocument("", "", "Quick Start Guide"));
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].title, "Can Not Show Help Document");
  EXPECT_EQ(box.shown[0].text, "Unable to view help document.  The 'kvDocView' Active X component may not be "
                               "installed correctly.");
}

TEST_F(HelpCatalogue, ShellViewerModeFillsTheTemplatesPerArgument) {
  scan();
  EXPECT_TRUE(help.A_ShowDocument("", "", "Quick Start Guide")); // creates the viewer
  // Each template argument is filled on its own. "--page=%PAGE%" becomes "--page=12", and the
  // quoted "%FILE%" becomes one argument holding the raw path, blanks and quotes included but
  // without the quote marks. %URL% becomes the fully encoded URL.
  help.A_SetViewer(kv::cls_KvHelp::ViewerShell, "/usr/bin/pdf-viewer", "--page=%PAGE% \"%FILE%\" %URL%",
                   nullptr);
  EXPECT_EQ(viewerEvents.back(), "close"); // leaving mode 0 closes the viewer
  EXPECT_TRUE(help.A_ShowDocument("", "connect", ""));
  ASSERT_EQ(shell.started.size(), 1);
  EXPECT_EQ(shell.started[0].program, "/usr/bin/pdf-viewer");
  EXPECT_EQ(shell.started[0].arguments,
            (QStringList{"--page=12", QString::fromStdString(path("User Manual(r10).pdf")),
                         urlOf("User Manual(r10).pdf", 12).toString(QUrl::FullyEncoded)}));

  // Without parameters the file template is opened as a document or link.
  help.A_SetViewer(kv::cls_KvHelp::ViewerShell, "%URL%", "", nullptr);
  EXPECT_TRUE(help.A_ShowDocument("", "", "Quick Start Guide"));
  ASSERT_EQ(shell.opened.size(), 1);
  // A program template with no parameter template is opened through the shell like a document,
  // here the URL with page 1.
  EXPECT_EQ(shell.opened[0], urlOf("Quick Start.pdf", 1));

  // A failed start is not reported in a box. The log names the program and the calling method
  // chain.
  shell.startResult = false;
  help.A_SetViewer(kv::cls_KvHelp::ViewerShell, "/usr/bin/pdf-viewer", "%FILE%", nullptr);
  EXPECT_FALSE(help.A_ShowDocument("", "", "Quick Start Guide"));
  EXPECT_NE(
      lib.Doh_Get().find("Unable to open '/usr/bin/pdf-viewer': boom [31]  cls_KvHelp.A_ShowDocument->"),
      std::string::npos)
      << lib.Doh_Get();
}

TEST_F(HelpCatalogue, AnInvalidViewerModeIsLogged) {
  scan();
  // 7 is not a viewer mode. The show fails, the log records the number, and nothing reaches the
  // shell.
  help.A_SetViewer(7, "", "", nullptr);
  EXPECT_FALSE(help.A_ShowDocument("", "", "Quick Start Guide"));
  EXPECT_NE(lib.Doh_Get().find(
                " - Invalid help document viewer type specified:  7 [5]  cls_KvHelp.A_ShowDocument->"),
            std::string::npos)
      << lib.Doh_Get();
  EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(HelpCatalogue, UnreadableIndexFilesAreLoggedAndSkipped) {
  // A folder where a file should be cannot be read as one, whoever runs the test.
  QFile::remove(QString::fromStdString(path("Index.csv")));
  ASSERT_TRUE(QDir(folder).mkdir("Index.csv"));
  QFile::remove(QString::fromStdString(path("User Manual(r10).csv")));
  ASSERT_TRUE(QDir(folder).mkdir("User Manual(r10).csv"));
  scan();
  EXPECT_EQ(titles(),
            (std::vector<std::string>{"Programming Guide", "Quick Start", "User Manual", "Zeta Notes "}));
  // The manual whose topic file is a folder loses its topics but stays in the catalogue.
  EXPECT_EQ(help.Doc(2)->Topics().size(), 0u);
  EXPECT_EQ(help.Doc(0)->Topics().size(), 3u); // the other manuals' topics are still read
  const std::string log = lib.Doh_Get();
  // The log carries the call chain for each unreadable file, and the path of the one that is not a
  // file.
  EXPECT_NE(log.find("cls_KvHelp.A_ScanDirectory->cls_KvHelpDoc.m_ScanDocIndexFile"), std::string::npos)
      << log;
  EXPECT_NE(log.find("cls_KvHelp.A_ScanDirectory->cls_KvHelpDoc.m_ScanTopicIndexFile"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Not a file: '" + path("User Manual(r10).csv") + "'"), std::string::npos) << log;
}

TEST_F(HelpCatalogue, MalformedIndexFilesNeverStopTheScan) {
  {
    QFile index(QString::fromStdString(path("Index.csv")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The explicit length keeps the embedded NUL bytes, which the plain const char* QByteArray
    // constructor would stop at.
    index.write(QByteArray("\"\n\"\"\",,,\n\0\0\0,\xff\xfe,\n\"user manual\n", 32));
  }
  {
    QFile topics(QString::fromStdString(path("User Manual(r10).csv")));
    ASSERT_TRUE(topics.open(QIODevice::WriteOnly | QIODevice::Truncate));
    topics.write(QByteArray("only a header"));
  }
  scan();
  EXPECT_EQ(help.DocCount(), 4);
  // Unusable index rows leave this manual's title to the file-name fallback, and a topic file
  // holding only a header yields no topics.
  EXPECT_EQ(help.DocTitle(2), "User Manual");
  EXPECT_TRUE(help.Doc(2)->Topics().empty());
}

// The extension matches regardless of letter case, while FullPathName keeps the case found on
// disk.
TEST_F(HelpCatalogue, ExtensionsMatchInAnyLetterCaseAndAMissingFolderIsEmpty) {
  ASSERT_TRUE(QFile::rename(QString::fromStdString(path("Quick Start.pdf")),
                            QString::fromStdString(path("Quick Start.PDF"))));
  scan();
  EXPECT_EQ(help.DocCount(), 4);
  EXPECT_EQ(help.Doc(1)->FullPathName(), path("Quick Start.PDF"));
  // Rescanning replaces the previous catalogue, so a folder that does not exist leaves it empty (4
  // manuals before, 0 after).
  help.A_ScanDirectory(path("no such folder"), "pdf", "(r");
  EXPECT_EQ(help.DocCount(), 0);
}

TEST_F(HelpCatalogue, TheHelpMenuListsTheFirstThreeManuals) {
  scan();
  // Every entry starts hidden and disabled, so the checks below prove that FillHelpMenu sets both.
  std::array<QAction *, 3> entries{new QAction, new QAction, new QAction};
  for (QAction *a : entries) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  kv::FillHelpMenu(&help, entries);
  // "&" is doubled so that Qt shows it instead of taking it as a mnemonic.
  EXPECT_EQ(entries[0]->text(), "Programming Guide && Command Reference");
  EXPECT_EQ(entries[1]->text(), "Quick Start Guide");
  EXPECT_EQ(entries[2]->text(), "KV-5220 User Manual");
  for (QAction *a : entries) {
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->isEnabled());
  }
  // Choosing an entry shows its manual, "&" and all.
  EXPECT_TRUE(kv::ShowHelpMenuEntry(&help, entries[0]));
  EXPECT_EQ(viewerEvents.back(), "open " + urlOf("Programming Guide(r3).pdf", 1).toString().toStdString());

  // One manual: one entry; none: all hidden.
  QFile::remove(QString::fromStdString(path("Programming Guide(r2).pdf")));
  QFile::remove(QString::fromStdString(path("Programming Guide(r3).pdf")));
  QFile::remove(QString::fromStdString(path("User Manual(r9).pdf")));
  QFile::remove(QString::fromStdString(path("User Manual(r10).pdf")));
  QFile::remove(QString::fromStdString(path("Zeta Notes (r1).pdf")));
  scan();
  kv::FillHelpMenu(&help, entries);
  EXPECT_TRUE(entries[0]->isVisible());
  EXPECT_EQ(entries[0]->text(), "Quick Start Guide");
  EXPECT_FALSE(entries[1]->isVisible());
  EXPECT_FALSE(entries[2]->isEnabled());
  EXPECT_FALSE(kv::ShowHelpMenuEntry(&help, entries[1]));
  kv::FillHelpMenu(nullptr, entries);
  EXPECT_FALSE(entries[0]->isVisible());
  // The actions have no parent, so the test deletes them itself.
  for (QAction *a : entries) {
    delete a;
  }
}

// After shut-down the catalogue holds no manuals, so the same show that succeeded before now
// fails.
TEST_F(HelpCatalogue, ShutDownEmptiesTheCatalogueAndClosesTheViewer) {
  scan();
  EXPECT_TRUE(help.A_ShowDocument("", "", "Quick Start Guide"));
  help.A_ShutDown();
  EXPECT_EQ(help.DocCount(), 0);
  EXPECT_EQ(viewerEvents.back(), "close");
  EXPECT_FALSE(help.A_ShowDocument("", "", "Quick Start Guide"));
}

TEST(HelpCatalogueDefaults, TheHelpFolderIsBesideTheProgram) {
  EXPECT_EQ(kv::cls_KvHelp::DefaultHelpFolder(), QCoreApplication::applicationDirPath() + "/Help");
}

} // namespace
