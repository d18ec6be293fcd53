// The main window on simulated instruments: start-up connection rules, the
// Connection page, the refresh loop's status display and Errors box, the
// editing protocol and the menus.
#include "support/MainWindowFixture.h"

#include "app/registers/modApiRingGenerator.h"
#include "app/shell/ProgramVersion.h"
#include "app/shell/cls_KvHelp.h"
#include "app/shell/frmSplash.h"
#include "controls/controls1/kvLabel.h"
#include "controls/controls2/kvListBox.h"
#include "controls/controls2/kvTabStrip.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace {

using kvtest::MainWindowFixture;

// Tabs are numbered from 1 and picTab from 0, so tab 6, the Connection page, is picTab[5].
bool pageShown(kv::frmMain &w, int tab) { return w.picTab[static_cast<std::size_t>(tab - 1)]->isVisible(); }

using kvtest::contains;

// With no instrument, nothing connects and the window opens on the Connection page. The status
// label keeps two empty lines below its first line, where the Errors line goes later.
TEST(frmMainStartup, WithNoPortTheConnectButtonIsDisabledAndTheConnectionPageShown) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  EXPECT_FALSE(w.butConnection->isEnabled());
  EXPECT_EQ(w.cmbConnection->Text(), "(none available)");
  EXPECT_TRUE(pageShown(w, 6));
  EXPECT_EQ(w.tabMain->TabListIndex(), 6);
  EXPECT_EQ(w.DeviceID(), 0);
  EXPECT_EQ(w.labConnectionStatus->Text(), "Not connected\n\n");
}

TEST(frmMainStartup, WithOnePortItConnectsAndShowsTheInstrument) {
  MainWindowFixture f;
  f.addInstrument(3);
  kv::frmMain &w = f.start();
  ASSERT_NE(w.DeviceID(), 0);
  EXPECT_TRUE(w.deviceInfo().Connected);
  EXPECT_EQ(w.deviceInfo().PortName, "COM: 3");
  // 15 characters cover "Connected", the two line breaks and "COM:" (9 + 2 + 4).
  EXPECT_EQ(w.labConnectionStatus->Text().left(15), "Connected\n\nCOM:");
  // Connected is shown in pale green; the disconnect test checks pale yellow for Not connected.
  EXPECT_EQ(w.labConnectionStatus->Colour_Foreground(), kv::kvRGB(200, 255, 200));
  EXPECT_EQ(w.butConnection->Text(), "Disconnect");
  EXPECT_FALSE(w.cmbConnection->isEnabled());
  EXPECT_FALSE(pageShown(w, 6));
  // A successful connect saves the port name to the INI file under Connection/PortName.
  EXPECT_EQ(kv::cls_BigLib::Ini_GetValue("Connection", "PortName", "", f.iniPath), "COM: 3");

  const QStringList lines = w.deviceInfoLines();
  ASSERT_EQ(lines.size(), 10) << lines.join("|").toStdString();
  EXPECT_EQ(lines[0].toStdString(), w.deviceInfo().Description);
  EXPECT_EQ(lines[1], "");
  EXPECT_TRUE(lines[2].startsWith("Serial Number:\t"));
  // The simulated instrument's 5220, as the command-line tool shows it too.
  EXPECT_EQ(lines[3], "Product Identifier:\t1464");
  EXPECT_TRUE(lines[4].startsWith("Unit Identifier:\t"));
  // section('\t', 1) is the text after the first tab; the unit identifier is 16 characters long.
  EXPECT_EQ(lines[4].section('\t', 1).size(), 16);
  EXPECT_TRUE(lines[8].startsWith("Birthdate:\t"));
  EXPECT_TRUE(lines[9].startsWith("Last Calibrated:\t"));
  EXPECT_EQ(w.deviceInfo().ModelWord, "KV-5220");

  // What the connect sent: the identity, versions and dates reads first.
  const std::vector<std::string> sent = f.commands(3);
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0].substr(0, 2), "?1");
}

// With more than one port, only a saved name that matches a present port connects. A name that
// matches none, or no name at all, leaves the first port in the list, "COM: 2", selected with the
// button enabled.
TEST(frmMainStartup, WithSeveralPortsOnlyTheRememberedPortIsConnected) {
  struct Case {
    std::string saved;
    bool connects;
  };
  for (const Case &c : {Case{"COM: 4", true}, Case{"COM: 7", false}, Case{"", false}}) {
    SCOPED_TRACE(c.saved);
    MainWindowFixture f;
    f.addInstrument(2);
    f.addInstrument(4);
    if (!c.saved.empty()) {
      // The INI is written before start so that the window finds it while opening.
      kv::cls_BigLib lib;
      lib.Ini_SetValue("Connection", "PortName", c.saved, f.iniPath);
    }
    kv::frmMain &w = f.start();
    EXPECT_EQ(w.deviceInfo().Connected, c.connects);
    EXPECT_EQ(pageShown(w, 6), !c.connects);
    if (c.connects) {
      EXPECT_EQ(w.deviceInfo().PortName, c.saved);
      EXPECT_EQ(w.cmbConnection->Text().toStdString(), c.saved);
      // The other instrument, on port 2, must have received nothing.
      EXPECT_TRUE(f.commands(2).empty());
    } else {
      EXPECT_EQ(w.cmbConnection->Text(), "COM: 2");
      EXPECT_TRUE(w.butConnection->isEnabled());
    }
  }
}

TEST(frmMainConnection, DisconnectAndReconnectFollowTheButton) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  ASSERT_TRUE(w.deviceInfo().Connected);
  QTest::mouseClick(w.butConnection, Qt::LeftButton);
  EXPECT_FALSE(w.deviceInfo().Connected);
  EXPECT_EQ(w.butConnection->Text(), "Connect");
  EXPECT_TRUE(w.cmbConnection->isEnabled());
  EXPECT_EQ(w.labConnectionStatus->Text(), "Not connected\n\n");
  EXPECT_EQ(w.labConnectionStatus->Colour_Foreground(), kv::kvRGB(255, 255, 192));

  QTest::mouseClick(w.butConnection, Qt::LeftButton);
  EXPECT_TRUE(w.deviceInfo().Connected);
  EXPECT_EQ(w.butConnection->Text(), "Disconnect");
  EXPECT_EQ(w.ErrorCount(), 0);
}

// A silent instrument never answers. The panel shows one explanatory line, and the port is not
// remembered.
TEST(frmMainConnection, AFailedOpenSaysSoOnThePanelAndWritesNothing) {
  MainWindowFixture f;
  kvsim::Simulator &sim = f.addInstrument(1);
  kvsim::FaultOptions silent;
  silent.silent = true;
  sim.setFaults(silent);
  kv::frmMain &w = f.start();
  EXPECT_FALSE(w.deviceInfo().Connected);
  EXPECT_EQ(w.deviceInfoLines(), QStringList{"(unable to connect to device)"});
  EXPECT_EQ(kv::cls_BigLib::Ini_GetValue("Connection", "PortName", "", f.iniPath), "");
}

// Each raised error becomes two lines: a heading numbered from 1 with its class, and the detail.
// Three errors give six lines and "Errors 3" on the status label.
TEST(frmMainRefresh, QueuedErrorsGiveNumberedLinesAndTheCount) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  for (int i = 0; i < 3; ++i) {
    f.api().errors().RaiseError(w.DeviceID(), 3, "Detail line " + std::to_string(i + 1));
  }
  f.tick();
  const QStringList lines = w.rtbErrors->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 6) << w.rtbErrors->toPlainText().toStdString();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(lines[2 * i].startsWith(QString("%1:  3, ").arg(i + 1))) << lines[2 * i].toStdString();
    EXPECT_EQ(lines[2 * i + 1], QString("Detail line %1").arg(i + 1));
  }
  EXPECT_TRUE(w.labConnectionStatus->Text().endsWith("\n\nErrors 3"));
  EXPECT_EQ(w.ErrorCount(), 3);

  // Headings bold and dark red, details plain, dark blue and indented.
  QTextBlock heading = w.rtbErrors->document()->firstBlock();
  QTextBlock detail = heading.next();
  QTextCursor c(heading);
  c.movePosition(QTextCursor::EndOfBlock);
  EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(96, 0, 0));
  QTextCursor d(detail);
  d.movePosition(QTextCursor::EndOfBlock);
  EXPECT_EQ(d.charFormat().foreground().color(), QColor(0, 0, 96));
  EXPECT_NE(d.charFormat().fontWeight(), QFont::Bold);
  EXPECT_GT(detail.blockFormat().leftMargin(), 0);
  EXPECT_EQ(heading.blockFormat().leftMargin(), 0);
}

TEST(frmMainRefresh, AnInternalErrorLogEntryIsListedAtThePoll) {
  MainWindowFixture f;
  kvsim::Simulator &sim = f.addInstrument(1);
  kv::frmMain &w = f.start();
  sim.raiseSystemError(2, 26, 77, "Supply dip");
  // The log is polled once 5000 ms of ticks have accumulated.
  f.tick(25);
  const QString text = w.rtbErrors->toPlainText();
  EXPECT_TRUE(text.contains(":  Internal device error.")) << text.toStdString();
  // The flags value 26 is shown in hexadecimal as x1A.
  EXPECT_TRUE(text.contains("Class:  2,  Flags:  x1A,  Code:  77,  Count:  ")) << text.toStdString();
  EXPECT_TRUE(text.contains(",  Message:  Supply dip")) << text.toStdString();
  // "#7(1)" is the command the refresh sends after reading the log; the looping test calls it
  // clearing the log.
  EXPECT_TRUE(contains(f.commands(1), "#7(1)"));
}

TEST(frmMainRefresh, ALoopingInternalErrorLogIsCutAndSaidSo) {
  MainWindowFixture f;
  kvsim::SimulatorOptions options;
  options.instrument.errorLogLoops = true;
  kvsim::Simulator &sim = f.addInstrument(1, options);
  kv::frmMain &w = f.start();
  sim.raiseSystemError(2, 26, 77, "Supply dip");
  sim.raiseSystemError(3, 1, 78, "Relay stuck");
  f.tick(25);
  const QString text = w.rtbErrors->toPlainText();
  // Each entry once, then the cut, and the log is cleared as usual.
  EXPECT_EQ(text.count(":  Internal device error."), 2) << text.toStdString();
  EXPECT_EQ(text.count("Message:  Supply dip"), 1) << text.toStdString();
  EXPECT_TRUE(text.contains("3:  Internal device error log cut.")) << text.toStdString();
  EXPECT_TRUE(text.contains("the entries went on past the 2 the instrument counted")) << text.toStdString();
  EXPECT_TRUE(contains(f.commands(1), "#7(1)"));
  // The count is 3: two log entries plus the cut notice.
  EXPECT_EQ(w.ErrorCount(), 3);
}

// CycleTime grows by 200 per tick and wraps to 0 after 800, so the fifth tick reads 0 and the
// sixth 200 again.
TEST(frmMainRefresh, TheCycleRunsSlotsOneToFourThenZero) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  std::vector<int> cycle;
  for (int i = 0; i < 6; ++i) {
    f.tick();
    cycle.push_back(w.refreshState().CycleTime);
  }
  EXPECT_EQ(cycle, (std::vector<int>{200, 400, 600, 800, 0, 200}));
}

TEST(frmMainRefresh, AVanishedInstrumentBringsTheConnectionPageToTheFront) {
  MainWindowFixture f;
  kvsim::Simulator &sim = f.addInstrument(1);
  kv::frmMain &w = f.start();
  f.tick();
  ASSERT_FALSE(pageShown(w, 6));
  sim.vanishPort();
  // The simulator closes its end from its own thread; the first tick after
  // that finds the port hung up.
  for (int i = 0; i < 150 && w.deviceInfo().Connected; ++i) {
    f.tick();
  }
  EXPECT_FALSE(w.deviceInfo().Connected);
  EXPECT_TRUE(pageShown(w, 6));
  EXPECT_TRUE(w.labConnectionStatus->Text().startsWith("Not connected"));
  EXPECT_EQ(w.butConnection->Text(), "Connect");
}

// Focusing the box tags it "F". Only digits, ".", "," and "-" get through ("x", "a" and the blank
// are dropped). Enter clears the tag and the editing colour.
TEST(frmMainEditing, BoxesTakeOnlyNumberKeysAndCommitOnEnter) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.show();
  kv::SettingBox *box = w.txtSetting[0];
  QApplication::setActiveWindow(&w);
  box->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(box->Tag(), "F");
  QTest::keyClicks(box, "2x5a.,-5 ");
  EXPECT_EQ(box->text(), "25.,-5");
  QTest::keyClick(box, Qt::Key_Backspace);
  EXPECT_EQ(box->text(), "25.,-");
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(160, 160, 224));
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_EQ(box->Tag(), "");
  EXPECT_EQ(box->palette().color(QPalette::Base), QColor(Qt::white));
}

// Generator commands sent since the last call: the frequency register's SETs.
std::vector<std::string> frequencySets(MainWindowFixture &f) {
  std::vector<std::string> sets;
  for (const std::string &c : f.newCommands(1)) {
    if (c.rfind(">21=", 0) == 0) {
      sets.push_back(c);
    }
  }
  return sets;
}

TEST(frmMainEditing, OnlyLeavingTheBoxForAnotherControlCommits) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.startShown();
  f.tick(5); // the generator's settings are read once
  kv::SettingBox *box = w.txtSetting[0];
  MainWindowFixture::focus(box);
  QTest::keyClicks(box, "2");
  // Drains what has been sent so far, so the first frequencySets below sees only what the focus
  // changes sent.
  f.newCommands(1);

  // Another application, a context menu, a message box: "2" on the way to
  // "25" stays in the box, still being edited.
  for (const Qt::FocusReason passing : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
    QFocusEvent out(QEvent::FocusOut, passing);
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(box->Tag(), "F") << passing;
    QFocusEvent in(QEvent::FocusIn, passing);
    QApplication::sendEvent(box, &in);
    QApplication::processEvents();
    EXPECT_EQ(box->text(), "2") << "the text stays unselected, the caret where it was";
    EXPECT_FALSE(box->hasSelectedText());
  }
  EXPECT_EQ(frequencySets(f), std::vector<std::string>{});

  QTest::keyClicks(box, "5");
  EXPECT_EQ(box->text(), "25");
  // Leaving the box for another control of the program commits.
  for (const Qt::FocusReason leaving : {Qt::TabFocusReason, Qt::BacktabFocusReason, Qt::MouseFocusReason,
                                        Qt::ShortcutFocusReason, Qt::OtherFocusReason}) {
    box->clear();
    box->setText("25");
    ASSERT_EQ(box->Tag(), "F");
    QFocusEvent out(QEvent::FocusOut, leaving);
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(box->Tag(), "") << leaving;
    EXPECT_EQ(frequencySets(f), std::vector<std::string>{">21=25"}) << leaving;
  }
}

// Pasted text goes through the same filter as keys and is then cut to the box's 8-character limit:
// "-1,5e3\t" loses "e" and the tab, and "12345678901" keeps its first 8 digits.
TEST(frmMainEditing, PastedTextKeepsOnlyWhatTheKeysWouldTake) {
  MainWindowFixture f;
  kv::frmMain &w = f.startShown();
  kv::SettingBox *box = w.txtSetting[0];
  MainWindowFixture::focus(box);
  struct Case {
    const char *pasted;
    const char *kept;
  };
  for (const Case &c : {Case{"25 Hz", "25"}, Case{"-1,5e3\t", "-1,53"}, Case{"abc", ""}, Case{"12345678901", "12345678"}}) {
    box->clear();
    QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
    box->paste(); // what the context menu's "Paste" does
    EXPECT_EQ(box->text(), QString::fromLatin1(c.kept)) << c.pasted;
    EXPECT_EQ(box->Tag(), "F");
  }
}

// While updating is set, program writes leave the tag empty; once it is cleared, the same kind of
// write marks the box.
TEST(frmMainEditing, ProgramWritesWhileUpdatingDoNotMarkABox) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.setUpdating(true);
  w.txtSetting[5]->setText("12.5");
  w.setUpdating(false);
  EXPECT_EQ(w.txtSetting[5]->Tag(), "");
  w.txtSetting[5]->setText("13");
  EXPECT_EQ(w.txtSetting[5]->Tag(), "F");
}

// Keys typed on the tab strip collect until Enter. Moving the focus away and back also clears
// them, so "xy" is gone.
TEST(frmMainEditing, TheTabStripCollectsTypedKeysUntilEnter) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  w.show();
  QApplication::setActiveWindow(&w);
  w.tabMain->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(w.tabMain, "plims");
  EXPECT_EQ(w.TypedKeys(), "plims");
  QTest::keyClick(w.tabMain, Qt::Key_Return);
  EXPECT_EQ(w.TypedKeys(), "");
  QTest::keyClicks(w.tabMain, "xy");
  w.txtSetting[0]->setFocus();
  QApplication::processEvents();
  w.tabMain->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(w.TypedKeys(), "");
}

// "plimsk" and Enter open the debug window, with the model word in its title; a second time brings
// back the same window instead of making another.
TEST(frmMainEditing, PlimskAndEnterOnTheTabStripOpensTheDebugWindowOnce) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  QApplication::setActiveWindow(&w);
  w.tabMain->setFocus();
  QApplication::processEvents();
  QTest::keyClicks(w.tabMain, "plimsk");
  QTest::keyClick(w.tabMain, Qt::Key_Return);
  QPointer<QWidget> first = w.debugWindow();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->windowTitle(), "KV-5220 Debug Information");
  QTest::keyClicks(w.tabMain, "plimsk");
  QTest::keyClick(w.tabMain, Qt::Key_Return);
  EXPECT_EQ(w.debugWindow(), first.data());

  // Closing the main window closes the debug window first, then reboots the instrument.
  bool debugGoneBeforeUnload = false;
  // Unloaded is emitted during close, so the lambda records whether the debug window was already
  // gone at that point.
  QObject::connect(&w, &kv::frmMain::Unloaded, [&] { debugGoneBeforeUnload = w.debugWindow() == nullptr; });
  f.newCommands(1);
  w.close();
  EXPECT_TRUE(debugGoneBeforeUnload);
  // Closing sends only "#3(2)".
  EXPECT_EQ(f.newCommands(1), std::vector<std::string>{"#3(2)"});
}

// Restore Defaults clears meter boxes 0 to 4 but leaves box 5 checked, and "#3(1)" is the first
// command it sends.
TEST(frmMainMenus, RestoreDefaultsResetsTheInstrumentAndClearsMeterBoxesZeroToFour) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  for (kv::kvCheckBox *box : w.chkMeters) {
    box->setChecked(true);
  }
  f.newCommands(1);
  w.mnuRestoreDefaults->trigger();
  for (int i = 0; i <= 4; ++i) {
    EXPECT_FALSE(w.chkMeters[static_cast<std::size_t>(i)]->Checked()) << i;
  }
  EXPECT_TRUE(w.chkMeters[5]->Checked());
  const std::vector<std::string> sent = f.newCommands(1);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), "#3(1)");
}

TEST(frmMainMenus, MenusCarryTheirCaptionsAndShortcuts) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  EXPECT_EQ(w.mnuOpen->text(), "&Open Settings File...");
  EXPECT_EQ(w.mnuOpen->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_EQ(w.mnuSave->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(w.mnuRestoreDefaults->shortcut(), QKeySequence("Ctrl+N"));
  const char *views[] = {"&General", "&Terminal Configuration", "&Settings", "&Input / Output", "&Capture"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(w.mnuView[static_cast<std::size_t>(i)]->text(), views[i]);
    // The view entries take F5 to F9 in order, and triggering entry i selects tab i + 1.
    EXPECT_EQ(w.mnuView[static_cast<std::size_t>(i)]->shortcut(), QKeySequence(Qt::Key_F5 + i));
    w.mnuView[static_cast<std::size_t>(i)]->trigger();
    EXPECT_EQ(w.tabMain->TabListIndex(), i + 1);
  }
  for (QAction *doc : w.mnuHelpDocument) {
    EXPECT_FALSE(doc->isVisible());
  }
}

// Opens nothing; keeps what the catalogue asked for.
class RecordingHelpViewer : public kv::HelpViewer {
public:
  explicit RecordingHelpViewer(std::vector<QString> &opened) : opened_(opened) {}
  void SetTitle(const QString &) override {}
  bool OpenUrl(const QUrl &url) override {
    opened_.push_back(url.toLocalFile());
    return true;
  }
  void Close() override {}

private:
  std::vector<QString> &opened_;
};

// Menu order follows the file names, so "Gerätehandbuch" comes before "Tips & Tricks"; triggering
// entries 0 then 1 therefore opens names[1] then names[0].
TEST(frmMainMenus, TheHelpMenuShowsEachManualsTitleAsWrittenAndOpensThatManual) {
  MainWindowFixture f;
  const QString folder = f.dir.filePath("Help");
  ASSERT_TRUE(QDir().mkpath(folder));
  // A title with "&" (a mnemonic sign in a menu) and one with a character
  // outside ASCII, as a file system with UTF-8 names holds it.
  const QStringList names{QStringLiteral("Tips & Tricks(r1).pdf"), QStringLiteral("Ger\u00e4tehandbuch(r2).pdf")};
  for (const QString &name : names) {
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
  }
  // The catalogue works here with no library or shell, only the fixture's message box.
  kv::cls_KvHelp help(nullptr, nullptr, &f.boxes);
  std::vector<QString> opened;
  help.setViewerFactory([&opened] { return std::make_unique<RecordingHelpViewer>(opened); });
  help.A_ScanDirectory(folder.toStdString(), kv::kHelpDocumentExtension, kv::kHelpRevisionDelimiter);
  ASSERT_EQ(help.DocCount(), 2);
  // The catalogue is set before start, so the window fills its Help menu as it opens.
  f.appInfo.HelpCatalogue = &help;
  kv::frmMain &w = f.start();

  EXPECT_EQ(w.mnuHelpDocument[0]->text(), QStringLiteral("Ger\u00e4tehandbuch"));
  EXPECT_EQ(w.mnuHelpDocument[1]->text(), QStringLiteral("Tips && Tricks"));
  EXPECT_TRUE(w.mnuHelpDocument[1]->isVisible());
  EXPECT_FALSE(w.mnuHelpDocument[2]->isVisible());
  for (int i = 0; i < 2; ++i) {
    w.mnuHelpDocument[static_cast<std::size_t>(i)]->trigger();
  }
  EXPECT_EQ(opened, (std::vector<QString>{QDir(folder).filePath(names[1]), QDir(folder).filePath(names[0])}));
  EXPECT_TRUE(f.boxes.shown.empty());
  // The window shuts the catalogue down on closing: before the catalogue goes.
  f.window.reset();
}

TEST(frmMainMenus, TheAboutBoxNamesTheVersionAndTheLicence) {
  kv::frmSplash about;
  EXPECT_EQ(about.versionText(), QString::fromStdString("Version: " + kv::ProgramVersionText()));
  const auto *licence = about.findChild<kv::kvLabel *>("labLicense");
  ASSERT_NE(licence, nullptr);
  EXPECT_EQ(licence->Text(), "License: GPL-3.0-or-later");
}

// Each array member is named with an underscore and described with parentheses, as "txtSetting_3"
// and "txtSetting(3)". Every edit box is limited to 8 characters, and a window position index past
// the table gives null.
TEST(frmMainControls, EveryControlArrayMemberCarriesItsNameAndIndex) {
  MainWindowFixture f;
  kv::frmMain &w = f.start();
  for (std::size_t i = 0; i < w.txtSetting.size(); ++i) {
    EXPECT_EQ(w.txtSetting[i]->objectName(), QString("txtSetting_%1").arg(i));
    EXPECT_EQ(w.txtSetting[i]->accessibleDescription(), QString("txtSetting(%1)").arg(i));
    EXPECT_FALSE(w.txtSetting[i]->accessibleName().isEmpty());
    EXPECT_EQ(w.txtSetting[i]->maxLength(), 8);
  }
  for (std::size_t i = 0; i < w.cmbSettings.size(); ++i) {
    EXPECT_EQ(w.cmbSettings[i]->accessibleDescription(), QString("cmbSettings(%1)").arg(i));
  }
  EXPECT_EQ(w.txtSetting[0]->accessibleName(), "AC Frequency  (Hz)");
  EXPECT_EQ(w.windowTitle(), "KV-5220 Ringing Generator");
  EXPECT_EQ(f.appInfo.Title, "KV-5220 Ringing Generator");
  ASSERT_NE(w.windowPosition(1), nullptr);
  EXPECT_EQ(w.windowPosition(1)->Width, 6000);
  EXPECT_EQ(w.windowPosition(51), nullptr);
}

// What a screen reader or an outside tool sees: every named control of every
// page, found by its object name, says what it is and which documented control.
TEST(frmMainControls, EveryNamedControlOnEveryPageHasAnAccessibleNameAndDescription) {
  MainWindowFixture f;
  f.addInstrument(1);
  kv::frmMain &w = f.start();
  // Matches the documented prefixes followed by a capital letter and an optional "_N" index; other
  // children, such as Qt's inner widgets, are skipped.
  const QRegularExpression documented(QStringLiteral("^(txt|cmb|lab|chk|but|lm|pic|scr|rtb|img|tab|ht)[A-Z][A-Za-z0-9]*(_[0-9]+)?$"));
  int checked = 0;
  for (QWidget *control : w.findChildren<QWidget *>()) {
    const QString name = control->objectName();
    if (!documented.match(name).hasMatch()) {
      continue;
    }
    SCOPED_TRACE(name.toStdString());
    QString expected = name;
    const qsizetype underscore = name.lastIndexOf('_');
    // A trailing "_N" becomes "(N)": "cmbSettings_12" is expected as "cmbSettings(12)", and a name
    // with no underscore is expected unchanged.
    if (underscore > 0) {
      expected = name.left(underscore) + '(' + name.mid(underscore + 1) + ')';
    }
    EXPECT_EQ(control->accessibleDescription(), expected);
    EXPECT_FALSE(control->accessibleName().trimmed().isEmpty());
    ++checked;
  }
  // More than 100 controls must be checked, so a search that finds nothing cannot pass.
  EXPECT_GT(checked, 100);
}

// The model word is the text before the first blank. No blank, or a blank at the very start, gives
// an empty word.
TEST(DeviceInfo, ModelWordIsTheDescriptionUpToItsFirstBlank) {
  EXPECT_EQ(kv::ModelWordOf("KV-5220 Ringing Generator"), "KV-5220");
  EXPECT_EQ(kv::ModelWordOf("KV5220"), "");
  EXPECT_EQ(kv::ModelWordOf("K"), "");
  EXPECT_EQ(kv::ModelWordOf(" x"), "");
}

} // namespace
