// The update-check window against a versions file served on loopback: every
// report state, the time-out, and which links may leave the program.
#include "app/shell/DeviceInfo.h"
#include "app/shell/frmVersionCheck.h"
#include "shell/LoopbackHttpServer.h"
#include "shell/RecordingShell.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using kvtest::LoopbackHttpServer;
using kvtest::RecordingShell;

const QByteArray kFile = "[VersionInfoFile]\r\n"
                         "[Kv5220Ctl]\r\n"
                         "SoftVrs=1.2.0\r\n"
                         "InfoPageURL=/kv5220ctl/history.html\r\n"
                         "DownloadURL=/kv5220ctl/setup.zip\r\n"
                         "[KV-5220]\r\n"
                         "FirmVrs=2.4.0|3.1.0\r\n"
                         "InfoPageURL=file:///etc/passwd\r\n";

// Returns a placeholder naming the missing object instead of dereferencing null, so a failed
// EXPECT_EQ shows which label was never built.
QString labelText(const QWidget &w, const char *name) {
  const auto *l = w.findChild<QLabel *>(QString::fromLatin1(name));
  return l != nullptr ? l->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

// Every label text of the report, in layout order.
QStringList reportTexts(const QWidget &w) {
  QStringList out;
  // findChildren searches recursively, and empty labels are skipped, so blank placeholders never
  // show up in the expected lists.
  for (const QLabel *l : w.findChild<QWidget *>("picReport")->findChildren<QLabel *>()) {
    if (!l->text().isEmpty()) {
      out << l->text();
    }
  }
  return out;
}

class VersionCheckWindow : public ::testing::Test {
protected:
  // An assertion in SetUp ends the test early if the loopback server could not start listening,
  // before any form is built.
  void SetUp() override { ASSERT_TRUE(server.isListening()); }

  // Runs the hidden check and returns its outputs.
  void runHidden(kv::frmVersionCheck &form) {
    form.SetWebDomain(server.host(), "/versions.txt");
    form.CheckProductVersions(upToDate, errorText, false);
  }

  LoopbackHttpServer server;
  RecordingShell shell;
  // True and "unset" are sentinels that the check must overwrite, so a test can tell that it
  // actually wrote its outputs.
  bool upToDate = true;
  std::string errorText = "unset";
};

TEST_F(VersionCheckWindow, NewerSoftwareIsOfferedWithItsLinks) {
  server.route("/versions.txt", {"200 OK", kFile, false});
  kv::frmVersionCheck form(nullptr, &shell);
  EXPECT_EQ(form.windowTitle(), "Check for Software Updates");
  // Kind 0 is compared by the last argument (software version); kind 1, as on the next line, by
  // the third (firmware version).
  form.AddProductToCheck("Ringing Generator Control Software", "Kv5220Ctl", "", 0, "1.1.9");
  form.AddProductToCheck("KV-5220 Ringing Generator", "KV-5220", "2.4.0", 1, "");
  runHidden(form);
  EXPECT_FALSE(upToDate);
  EXPECT_EQ(errorText, "");
  // Both products come from one download: exactly one GET is expected.
  EXPECT_EQ(server.requests(), QList<QByteArray>{"GET /versions.txt HTTP/1.1"});
  EXPECT_EQ(labelText(form, "labTitle"), "Newer software is available");
  EXPECT_EQ(labelText(form, "labProduct_0"), "Ringing Generator Control Software (Update Available)");
  EXPECT_EQ(labelText(form, "labProduct_1"), "KV-5220 Ringing Generator (Up to Date)");

  // The program's two web links open through the desktop; the instrument's
  // "file:" link is only shown.
  auto *history = form.findChild<QLabel *>("lnkReport_0");
  // Links are numbered across the whole report, 0 and 1 for the program and 2 for the instrument,
  // and each link activates with its own number.
  auto *download = form.findChild<QLabel *>("lnkReport_1");
  auto *unsafe = form.findChild<QLabel *>("lnkReport_2");
  ASSERT_TRUE(history && download && unsafe);
  EXPECT_TRUE(history->text().contains("View revision history"));
  EXPECT_EQ(history->cursor().shape(), Qt::PointingHandCursor);
  // Emitting linkActivated stands in for a click; RecordingShell only records the URL in opened.
  emit history->linkActivated("0");
  emit download->linkActivated("1");
  ASSERT_EQ(shell.opened.size(), 2);
  // The relative paths from the file are resolved against the web host.
  EXPECT_EQ(shell.opened[0].toString().toStdString(), server.host() + "/kv5220ctl/history.html");
  EXPECT_EQ(shell.opened[1].toString().toStdString(), server.host() + "/kv5220ctl/setup.zip");
  // The file: link is rendered as plain text with its address spelled out, and activating it
  // leaves opened at two entries.
  EXPECT_EQ(unsafe->textFormat(), Qt::PlainText);
  EXPECT_EQ(unsafe->text(), "View revision history: file:///etc/passwd");
  emit unsafe->linkActivated("2");
  EXPECT_EQ(shell.opened.size(), 2);
}

TEST_F(VersionCheckWindow, SameAndOlderVersionsAreUpToDate) {
  server.route("/versions.txt", {"200 OK", kFile, false});
  kv::frmVersionCheck form(nullptr, &shell);
  form.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.2.0");
  // Plain text ordering puts "2.10.0" before both "2.4.0" and "3.1.0", so expecting Up to Date
  // here rules out comparing versions as strings.
  form.AddProductToCheck("Instrument", "KV-5220", "2.10.0", 1, "");
  runHidden(form);
  EXPECT_TRUE(upToDate);
  EXPECT_EQ(errorText, "");
  EXPECT_EQ(labelText(form, "labTitle"), "Software is up to date");
  // The expected order is product heading, version caption, version, then link, for each product
  // in the order it was added.
  EXPECT_EQ(reportTexts(form), (QStringList{"Program (Up to Date)", "Current Software Version:", "1.2.0",
                                            "<a href=\"0\">View revision history</a>",
                                            "Instrument (Up to Date)", "Current Firmware Version:", "2.10.0",
                                            "View revision history: file:///etc/passwd"}));
}

TEST_F(VersionCheckWindow, AMissingProductShowsItsError) {
  // LF-only line endings are accepted as well as kFile's CRLF; the header is present but the
  // section asked for is not.
  server.route("/versions.txt", {"200 OK", "[VersionInfoFile]\n[Other]\nSoftVrs=1.0\n", false});
  kv::frmVersionCheck form(nullptr, &shell);
  form.AddProductToCheck("Instrument", "KV-5220", "2.4.0", 1, "");
  runHidden(form);
  // A product with no section is shown as ERROR but does not count as needing an update, so
  // upToDate stays true.
  EXPECT_TRUE(upToDate);
  EXPECT_EQ(labelText(form, "labProduct_0"), "Instrument (ERROR)");
  EXPECT_EQ(labelText(form, "labError"), "Unable to obtain version information for this product");
}

TEST_F(VersionCheckWindow, AFileWithoutTheHeaderIsAFailedDownload) {
  // A reply with status 200 but without the header line, like a sign-in page, is reported the same
  // way as a failed download.
  server.route("/versions.txt", {"200 OK", "<html><body>Sign in to the network</body></html>", false});
  kv::frmVersionCheck form(nullptr, &shell);
  form.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0.0");
  runHidden(form);
  EXPECT_EQ(errorText, "Unable to download latest version information.  Please\r\n"
                       "check your internet connection and try again.");
  EXPECT_EQ(labelText(form, "labTitle"), "Download failed");
  EXPECT_EQ(labelText(form, "labStatus"), "Unable to download latest version information.  Please\n"
                                          "check your internet connection and try again.");
  // No product rows are built when the download fails.
  EXPECT_EQ(form.findChild<QLabel *>("labProduct_0"), nullptr);
}

TEST_F(VersionCheckWindow, HttpErrorsNameTheStatus) {
  kv::frmVersionCheck form(nullptr, &shell);
  form.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0.0");
  form.SetWebDomain(server.host(), "/missing.txt");
  form.CheckProductVersions(upToDate, errorText, false);
  // HTTP failures give the numeric status, the reason phrase and the full URL.
  EXPECT_EQ(errorText, "Error [404] Not Found (" + server.host() + "/missing.txt)");
  EXPECT_EQ(labelText(form, "labTitle"), "Download failed");
  EXPECT_EQ(labelText(form, "labStatus").toStdString(), errorText);
}

TEST_F(VersionCheckWindow, ARefusedConnectionIsATransportError) {
  kv::frmVersionCheck form(nullptr, &shell);
  form.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0.0");
  // A port nothing listens on: the listening server's port is closed first.
  std::string host;
  {
    // The scope ends this server, so its port is closed when the form tries to connect.
    LoopbackHttpServer closed;
    host = closed.host();
  }
  form.SetWebDomain(host, "/versions.txt");
  form.CheckProductVersions(upToDate, errorText, false);
  // Only the prefix is checked, so the text that follows the code is left free.
  EXPECT_EQ(errorText.rfind("Error [1] ", 0), 0u) << errorText; // ConnectionRefusedError
  EXPECT_EQ(labelText(form, "labTitle"), "Download failed");
}

TEST_F(VersionCheckWindow, AServerThatNeverAnswersTimesOutWithoutFreezingTheWindow) {
  server.route("/versions.txt", {"200 OK", {}, true});
  kv::frmVersionCheck form(nullptr, &shell);
  form.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0.0");
  form.setConnectTimeout(1);
  form.setConnectTimeout(-5); // ignored
  EXPECT_EQ(form.ConnectTimeout(), 1);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
  // A 50 ms ticker gives about 20 ticks in one second if the check keeps the event loop running,
  // so more than 5 is a loose bar.
  ticker.start(50);
  QElapsedTimer clock;
  clock.start();
  runHidden(form);
  // 900 rather than 1000 allows for timer slack.
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_GT(ticks, 5); // events kept flowing while the check waited
  EXPECT_EQ(errorText, "Error [4] No answer from " + server.host() + " within 1 second.");
  EXPECT_EQ(labelText(form, "labTitle"), "Download failed");
}

TEST_F(VersionCheckWindow, AnOversizedAnswerIsRefused) {
  QByteArray big = "[VersionInfoFile]\n";
  // The filler alone is already 10 bytes over the limit, so the header cannot bring the body under
  // it.
  big += QByteArray(kv::frmVersionCheck::kMaxVersionsFileBytes + 10, 'x');
  server.route("/versions.txt", {"200 OK", big, false});
  kv::frmVersionCheck form(nullptr, &shell);
  form.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0.0");
  runHidden(form);
  EXPECT_NE(errorText.find("is larger than 1024 KB"), std::string::npos) << errorText;
}

TEST_F(VersionCheckWindow, NoProductsReturnsAtOnceWithoutDownloading) {
  kv::frmVersionCheck form(nullptr, &shell);
  runHidden(form);
  // With no products the check returns at once, before any request is made.
  EXPECT_EQ(errorText, "Unable to check product versions! No products are selected!");
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(VersionCheckWindow, TheReportIsShownWhileDownloadingAndClosingCancels) {
  server.route("/versions.txt", {"200 OK", {}, true});
  kv::frmVersionCheck form(nullptr, &shell);
  form.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0.0");
  form.SetWebDomain(server.host(), "/versions.txt");
  QString shownTitle;
  QStringList shownReport;
  // With the form as its context, this single-shot fires inside the event loop that
  // CheckProductVersions runs while the reply never comes. It captures the downloading state and
  // then presses Close.
  QTimer::singleShot(300, &form, [&] {
    shownTitle = labelText(form, "labTitle");
    shownReport = reportTexts(form);
    form.findChild<QPushButton *>("butClose")->click();
  });
  form.CheckProductVersions(upToDate, errorText, true);
  EXPECT_EQ(shownTitle, "Downloading...");
  EXPECT_EQ(shownReport,
            (QStringList{"Retrieving latest version info for the following products", "Program"}));
  EXPECT_FALSE(form.isVisible());
  // Cancelling reports not up to date, along with its own message.
  EXPECT_FALSE(upToDate);
  EXPECT_EQ(errorText, "The check was cancelled before the version information arrived.");
}

TEST_F(VersionCheckWindow, UpdateFirmwareClosesTheWindowOnlyWhenAccepted) {
  server.route("/versions.txt", {"200 OK", kFile, false});
  kv::frmVersionCheck form(nullptr, &shell);
  form.AddProductToCheck("Instrument", "KV-5220", "2.0.0", 1, "");
  form.SetWebDomain(server.host(), "/versions.txt");
  int raised = 0;
  // The handler writes the accepted flag through the reference; it is called directly because it
  // is on the same thread, so the form reads the value right after emitting.
  QObject::connect(&form, &kv::frmVersionCheck::PerformFirmwareUpdate, [&raised](bool &accepted) {
    ++raised;
    accepted = raised == 2; // the first attempt fails, the second succeeds
  });
  bool visibleAfterFirst = false;
  // ReportFinished fires once the report is final, and the handler clicks the button twice from
  // inside it.
  QObject::connect(&form, &kv::frmVersionCheck::ReportFinished, &form, [&] {
    auto *button = form.findChild<QPushButton *>("butUpdateFirmware");
    EXPECT_EQ(button->text(), "Update Firmware...");
    button->click();
    // After a declined update the window must still be open; only the accepted second click closes
    // it.
    visibleAfterFirst = form.isVisible();
    button->click();
  });
  form.CheckProductVersions(upToDate, errorText, true);
  EXPECT_EQ(raised, 2);
  EXPECT_TRUE(visibleAfterFirst);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(upToDate);
  EXPECT_EQ(errorText, "");
}

// Closes the update-check window of CheckForUpdates once its report is final.
void closeWhenFinished(QObject *context) {
  // CheckForUpdates blocks in a modal window, so the closing has to be armed beforehand. This
  // timer polls every 20 ms and is parented to context, so it is freed with context even if it
  // never fires.
  auto *poll = new QTimer(context);
  QObject::connect(poll, &QTimer::timeout, poll, [poll] {
    auto *form = qobject_cast<kv::frmVersionCheck *>(QApplication::activeModalWidget());
    if (form != nullptr && form->isFinished()) {
      // It rejects only once the report is final, so the result returned reflects the completed
      // check.
      form->reject();
      poll->deleteLater();
    }
  });
  poll->start(20);
}

TEST_F(VersionCheckWindow, TheMenuRoutineReturnsWhatTheCheckFound) {
  server.route("/versions.txt", {"200 OK", kFile, false});
  server.route("/bad.txt", {"200 OK", "nonsense", false});
  QObject context;
  kv::UpdateCheckRequest request;
  request.Server.WebHost = server.host();
  request.Server.VersionsFile = "/versions.txt";
  request.Shell = &shell;
  kv::DeviceInfo info;
  info.Description = "KV-5220 Ringing Generator";
  info.ModelWord = kv::ModelWordOf(info.Description);
  info.FirmwareVersion = "2.4.0";
  request.Device = kv::UpdateCheckDevice::From(info);

  request.ProgramVersion = "1.2.0";
  closeWhenFinished(&context);
  // Codes traced from these calls: 2 when everything is current, 1 when the program at 1.1.0 is
  // older, and 0 when the file lacks its header.
  EXPECT_EQ(kv::CheckForUpdates(nullptr, request), 2);

  request.ProgramVersion = "1.1.0";
  closeWhenFinished(&context);
  EXPECT_EQ(kv::CheckForUpdates(nullptr, request), 1);

  // No instrument connected: only the program is checked.
  request.Device = {};
  request.ProgramVersion = "1.2.0";
  closeWhenFinished(&context);
  EXPECT_EQ(kv::CheckForUpdates(nullptr, request), 2);

  request.Server.VersionsFile = "/bad.txt";
  closeWhenFinished(&context);
  EXPECT_EQ(kv::CheckForUpdates(nullptr, request), 0);
}

// Pictures of the report for a person to look at: set KV_SCREENSHOT_DIR.
TEST_F(VersionCheckWindow, RendersForReview) {
  const QByteArray dir = qgetenv("KV_SCREENSHOT_DIR");
  // Without the variable the test is skipped, so normal runs write no files.
  if (dir.isEmpty()) {
    GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
  }
  server.route("/versions.txt", {"200 OK", kFile, false});
  server.route("/bad.txt", {"200 OK", "nonsense", false});
  const struct {
    const char *name;
    const char *path;
  } shots[] = {{"versioncheck_finished", "/versions.txt"}, {"versioncheck_failed", "/bad.txt"}};
  for (const auto &shot : shots) {
    kv::frmVersionCheck form(nullptr, &shell);
    form.AddProductToCheck("Ringing Generator Control Software", "Kv5220Ctl", "", 0, "1.1.9");
    form.AddProductToCheck("KV-5220 Ringing Generator", "KV-5220", "2.3.0", 1, "");
    form.SetWebDomain(server.host(), shot.path);
    // The check runs hidden before show(), so the picture holds the final report rather than the
    // downloading state.
    form.CheckProductVersions(upToDate, errorText, false);
    form.show();
    // Events are processed so that layout and painting happen before grab().
    QApplication::processEvents();
    form.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(shot.name) + ".png"));
  }
}

} // namespace
