// The comparisons of the update check and every state of its report, on
// versions files in memory (the window's download is tested separately).
#include "app/update/VersionCheck.h"

#include <gtest/gtest.h>

namespace {

using kv::ReportIcon;
using kv::ReportLine;
using kv::ReportState;
using kv::VersionCheck;
using kv::VersionOrder;

// Components are compared as numbers from the left, and the first one that differs decides. For
// example, "2.0.0" against "1.9.9" stops at 2 > 1 and gives NotNewer. The result is Incompatible
// when the counts of components differ or a component is empty. "01" equals "1", because only the
// numeric value counts.
TEST(VersionCompare, ComponentsCompareAsNumbersFromTheLeft) {
  struct Case {
    const char *current;
    const char *available;
    VersionOrder order;
  } cases[] = {
      {"1.0.51", "1.0.9", VersionOrder::NotNewer}, // 51 > 9 as numbers
      {"1.0.9", "1.0.51", VersionOrder::Newer},
      {"1.2.3", "1.2.3", VersionOrder::NotNewer},
      {"1.2.3", "1.3.0", VersionOrder::Newer},
      {"2.0.0", "1.9.9", VersionOrder::NotNewer}, // the first smaller component ends it
      {"1.0.0", "01.0.0", VersionOrder::NotNewer},
      {"1.0", "1.0.1", VersionOrder::Incompatible},
      {"1.0.1", "1.0", VersionOrder::Incompatible},
      {"", "1.0.0", VersionOrder::Incompatible},
      {"1..0", "1.0.0", VersionOrder::Incompatible},
      {"1.0.0", "1..0", VersionOrder::Incompatible},
      {"1.0.0", "", VersionOrder::Incompatible},
      {"3", "4", VersionOrder::Newer},
      {"1.0b", "1.1a", VersionOrder::Newer}, // leading numbers: 0 < 1
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::CompareVersionLine(c.current, c.available), c.order) << c.current << " vs " << c.available;
  }
}

// The text starts with the header that marks a versions file. The Kv5220Ctl URLs start with "/",
// so the web host is put in front of them. The KV-5220 URLs are already absolute and are kept.
// FirmVrs holds one version per device mode, separated by "|": mode 1 selects 2.4.0 and mode 2
// selects 3.1.0.
const std::string kFile = "[VersionInfoFile]\r\n"
                          "[Kv5220Ctl]\r\n"
                          "SoftVrs=1.2.0\r\n"
                          "InfoPageURL=/kv5220ctl/history.html\r\n"
                          "DownloadURL=/kv5220ctl/setup.zip\r\n"
                          "[KV-5220]\r\n"
                          "FirmVrs=2.4.0|3.1.0\r\n"
                          "InfoPageURL=https://www.korvella.test/fw.html\r\n"
                          "DownloadURL=https://www.korvella.test/fw.zip\r\n";

VersionCheck makeCheck() {
  VersionCheck check;
  check.SetWebDomain("https://www.korvella.test", "/versions.txt");
  return check;
}

// The texts of the report, one per line, for comparing whole reports.
std::vector<std::string> texts(const kv::VersionReport &report) {
  // The title comes first, then one string per line. Values are joined with " | ", and links add "
  // -> url". A link that is not a safe link also adds " (not opened)". One vector comparison
  // therefore checks the texts, values, targets and link safety of a whole report.
  std::vector<std::string> out{report.Title};
  for (const ReportLine &l : report.Lines) {
    std::string t = l.text;
    for (const std::string &v : l.values) {
      t += " | " + v;
    }
    if (l.kind == ReportLine::Kind::Link) {
      t += " -> " + l.url + (l.safeLink ? "" : " (not opened)");
    }
    out.push_back(t);
  }
  return out;
}

TEST(VersionCheck, NewerSoftwareAndSameFirmware) {
  VersionCheck check = makeCheck();
  // CurFirmVrs and CurSoftVrs are later checked against the third and fifth arguments. A product
  // with a current firmware version and a device mode of 1 or more is treated as firmware.
  check.AddProductToCheck("Ringing Generator Control Software", "Kv5220Ctl", "", 0, "1.1.7", "", "");
  check.AddProductToCheck("KV-5220 Ringing Generator", "KV-5220", "2.4.0", 1, "", "", "");
  // Before any download result arrives, the report shows only the downloading title.
  EXPECT_EQ(kv::BuildVersionReport(check).Title, "Downloading...");
  check.DownloadSucceeded(kFile);
  // An empty string from Evaluate means success and moves the state to Finished.
  EXPECT_EQ(check.Evaluate(), "");
  EXPECT_EQ(check.State(), ReportState::Finished);
  // The whole check is not up to date because the software is behind: 1.1.7 against 1.2.0 stops at
  // 1 < 2. The firmware matches the mode 1 element.
  EXPECT_FALSE(check.UpToDate());
  const auto &p = check.Products();
  EXPECT_FALSE(p[0].IsUpToDate);
  EXPECT_TRUE(p[1].IsUpToDate);
  EXPECT_TRUE(p[1].IsFirmware);
  EXPECT_EQ(p[1].AvailFirmVrs, "2.4.0");

  // A product with an update shows both versions and both links. An up-to-date product shows only
  // its current version and the history link.
  EXPECT_EQ(texts(kv::BuildVersionReport(check)),
            (std::vector<std::string>{
                "Newer software is available",
                "Ringing Generator Control Software (Update Available)",
                "Current Software Version: | 1.1.7",
                "Available Software Version: | 1.2.0",
                "View revision history -> https://www.korvella.test/kv5220ctl/history.html",
                "Download software update -> https://www.korvella.test/kv5220ctl/setup.zip",
                "KV-5220 Ringing Generator (Up to Date)",
                "Current Firmware Version: | 2.4.0",
                "View revision history -> https://www.korvella.test/fw.html",
            }));
  const auto report = kv::BuildVersionReport(check);
  // Lines[0] is the first product's heading and has no gap above it. Lines[1] to [4] are its
  // elements, so Lines[5] is the second heading and takes the larger product gap.
  EXPECT_EQ(report.Lines[0].icon, ReportIcon::Setup);
  EXPECT_EQ(report.Lines[0].gapTwips, 0);
  EXPECT_EQ(report.Lines[1].gapTwips, kv::kReportElementGapTwips);
  EXPECT_EQ(report.Lines[5].icon, ReportIcon::UpToDate);
  EXPECT_EQ(report.Lines[5].gapTwips, kv::kReportProductGapTwips);
}

// An equal version counts as up to date, and so does a newer current one. "2.10.0" beats "2.4.0"
// because 10 > 4 as numbers, although as text it would sort lower.
TEST(VersionCheck, SameAndOlderVersionsAreUpToDate) {
  VersionCheck check = makeCheck();
  check.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.2.0", "", "");
  check.AddProductToCheck("Instrument", "KV-5220", "2.10.0", 1, "", "", "");
  check.DownloadSucceeded(kFile);
  EXPECT_EQ(check.Evaluate(), "");
  EXPECT_TRUE(check.UpToDate());
  EXPECT_EQ(texts(kv::BuildVersionReport(check)),
            (std::vector<std::string>{
                "Software is up to date",
                "Program (Up to Date)",
                "Current Software Version: | 1.2.0",
                "View revision history -> https://www.korvella.test/kv5220ctl/history.html",
                "Instrument (Up to Date)",
                "Current Firmware Version: | 2.10.0",
                "View revision history -> https://www.korvella.test/fw.html",
            }));
}

// Mode n selects element n-1 of the FirmVrs list. Mode 2 selects 3.1.0, which is newer than 3.0.9.
// Modes 3 and 0 have no element, and the error text shows the zero-based index, 2 or -1. In these
// error cases IsUpToDate stays true.
TEST(VersionCheck, FirmwareModesSelectTheirElementOfTheList) {
  struct Case {
    int mode;
    const char *current;
    bool upToDate;
    bool error;
    const char *errorText;
  } cases[] = {
      {1, "2.4.0", true, false, ""},
      {2, "3.0.9", false, false, ""},
      {3, "2.4.0", true, true, "Unable to locate latest firmware version for device mode 2"},
      {0, "2.4.0", true, true, "Unable to locate latest firmware version for device mode -1"},
  };
  for (const auto &c : cases) {
    VersionCheck check = makeCheck();
    check.AddProductToCheck("Instrument", "KV-5220", c.current, c.mode, "", "", "");
    check.DownloadSucceeded(kFile);
    check.Evaluate();
    const auto &p = check.Products()[0];
    EXPECT_EQ(p.IsUpToDate, c.upToDate) << c.mode;
    EXPECT_EQ(p.IsError, c.error) << c.mode;
    EXPECT_EQ(p.ErrorText, c.errorText) << c.mode;
    // A product in error never makes the whole result "update available".
    EXPECT_EQ(check.UpToDate(), c.upToDate || c.error) << c.mode;
  }
}

TEST(VersionCheck, MissingProductOrEmptyVersionHasNoVersionInformation) {
  // The software section is absent, and the firmware list's first element is empty. Both faults
  // produce the same error text on their product.
  const std::string file = "[VersionInfoFile]\n[KV-5220]\nFirmVrs=|3.1.0\n";
  VersionCheck check = makeCheck();
  check.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0.0", "", "");
  check.AddProductToCheck("Instrument", "KV-5220", "2.0.0", 1, "", "", "");
  check.DownloadSucceeded(file);
  check.Evaluate();
  for (const auto &p : check.Products()) {
    EXPECT_TRUE(p.IsError) << p.Description;
    EXPECT_EQ(p.ErrorText, "Unable to obtain version information for this product") << p.Description;
  }
  // Errors do not count as updates, so the title still says up to date. In the report, lines[2] is
  // the current version and lines[3] is the error text that follows it.
  EXPECT_TRUE(check.UpToDate());
  const auto lines = texts(kv::BuildVersionReport(check));
  EXPECT_EQ(lines[0], "Software is up to date");
  EXPECT_EQ(lines[1], "Program (ERROR)");
  EXPECT_EQ(lines[3], "Unable to obtain version information for this product");
  EXPECT_EQ(kv::BuildVersionReport(check).Lines[0].icon, ReportIcon::Error);
}

TEST(VersionCheck, IncompatibleVersionNumbersAreAnErrorThatStillShowsTheOffer) {
  // "1.0" against "1.0.1" has different component counts. The product is therefore in error with
  // both versions named, yet IsUpToDate stays false. The report still offers the available version
  // and download link after the error. It has no history link because the section has no
  // InfoPageURL.
  const std::string file = "[VersionInfoFile]\n[Kv5220Ctl]\nSoftVrs=1.0.1\nDownloadURL=/setup.zip\n";
  VersionCheck check = makeCheck();
  check.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0", "", "");
  check.DownloadSucceeded(file);
  EXPECT_EQ(check.Evaluate(), "");
  const auto &p = check.Products()[0];
  EXPECT_TRUE(p.IsError);
  EXPECT_FALSE(p.IsUpToDate);
  EXPECT_EQ(p.ErrorText, "Unable to resolve incompatible version numbers! 1.0 - 1.0.1");
  EXPECT_TRUE(check.UpToDate());
  EXPECT_EQ(texts(kv::BuildVersionReport(check)),
            (std::vector<std::string>{
                "Software is up to date",
                "Program (ERROR)",
                "Current Software Version: | 1.0",
                "Unable to resolve incompatible version numbers! 1.0 - 1.0.1",
                "Available Software Version: | 1.0.1",
                "Download software update -> https://www.korvella.test/setup.zip",
            }));
}

TEST(VersionCheck, SubKeysReadOneSectionEachAndLabelTheirVersions) {
  // A SoftVrs line repeated inside one section is read as another version, not as a replacement.
  const std::string file = "[VersionInfoFile]\n"
                           "[KvToolStable]\nSoftVrs=1.4.0\nInfoPageURL=/stable.html\n"
                           "[KvToolBeta]\nSoftVrs=1.3.0\nSoftVrs=1.5.0\nInfoPageURL=/beta.html\n";
  VersionCheck check = makeCheck();
  // Each CRLF-separated sub key is appended to the key to name a section: KvToolStable, then
  // KvToolBeta. Their SoftVrs values are joined with CRLF in reading order. The InfoPageURL of the
  // later section wins. The first label attaches to the first version. The empty label after the
  // trailing CRLF and the missing third label add nothing.
  check.AddProductToCheck("Tool", "KvTool", "", 0, "1.4.0", "Stable\r\nBeta", "stable release\r\n");
  check.DownloadSucceeded(file);
  check.Evaluate();
  const auto &p = check.Products()[0];
  EXPECT_EQ(p.AvailSoftVrs, "1.4.0\r\n1.3.0\r\n1.5.0");
  EXPECT_EQ(p.InfoPageURL, "https://www.korvella.test/beta.html");
  EXPECT_FALSE(p.IsUpToDate); // the third line is newer
  EXPECT_EQ(kv::BuildVersionReport(check).Lines[2].values,
            (std::vector<std::string>{"1.4.0 (stable release)", "1.3.0", "1.5.0"}));
}

TEST(VersionCheck, AddingTheSameKeyAgainKeepsTheHigherTextVersions) {
  // A repeated key merges into the first product and keeps its description. Each current version
  // is replaced only by a higher one: 1.4 leaves 1.5 in place, 1.6 replaces it, and "2.0" replaces
  // the empty firmware version.
  VersionCheck check = makeCheck();
  check.AddProductToCheck("A", "K", "", 0, "1.5", "", "");
  check.AddProductToCheck("B", "K", "", 0, "1.4", "", "");
  check.AddProductToCheck("C", "K", "2.0", 0, "1.6", "", "");
  ASSERT_EQ(check.Products().size(), 1u);
  EXPECT_EQ(check.Products()[0].Description, "A");
  EXPECT_EQ(check.Products()[0].CurSoftVrs, "1.6");
  EXPECT_EQ(check.Products()[0].CurFirmVrs, "2.0");
}

TEST(VersionCheck, WithoutAnInstrumentItsProductIsNeitherComparedNorShown) {
  // An entry with an empty description and key stands for an absent instrument. The downloading
  // report lists a caption and then only the named products.
  VersionCheck check = makeCheck();
  check.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.2.0", "", "");
  check.AddProductToCheck("", "", "", 1, "", "", "");
  const auto downloading = texts(kv::BuildVersionReport(check));
  EXPECT_EQ(downloading,
            (std::vector<std::string>{
                "Downloading...", "Retrieving latest version info for the following products", "Program"}));
  check.DownloadSucceeded(kFile);
  check.Evaluate();
  // The absent instrument is not compared, raises no error, counts as up to date and is left out
  // of the final report.
  const auto &none = check.Products()[1];
  EXPECT_FALSE(none.IsError);
  EXPECT_TRUE(none.IsUpToDate);
  EXPECT_TRUE(check.UpToDate());
  EXPECT_EQ(texts(kv::BuildVersionReport(check)),
            (std::vector<std::string>{
                "Software is up to date",
                "Program (Up to Date)",
                "Current Software Version: | 1.2.0",
                "View revision history -> https://www.korvella.test/kv5220ctl/history.html",
            }));
}

TEST(VersionCheck, AFileWithoutTheHeaderGivesTheDownloadFailedReport) {
  // The downloaded text does not start with the versions header, so Evaluate returns the failure
  // message and the state becomes Failed. The report is then the failure title and that one
  // message.
  VersionCheck check = makeCheck();
  check.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0.0", "", "");
  check.DownloadSucceeded("<html>Welcome to the hotel network</html>");
  const std::string error = check.Evaluate();
  EXPECT_EQ(error, "Unable to download latest version information.  Please\r\n"
                   "check your internet connection and try again.");
  EXPECT_EQ(check.State(), ReportState::Failed);
  const auto report = kv::BuildVersionReport(check);
  EXPECT_EQ(report.Title, "Download failed");
  ASSERT_EQ(report.Lines.size(), 1u);
  EXPECT_EQ(report.Lines[0].icon, ReportIcon::Error);
  EXPECT_EQ(report.Lines[0].text, error);
  EXPECT_FALSE(check.Products()[0].IsError); // the products stay untouched
}

TEST(VersionCheck, ATransportFailureNamesItsCauseOnTheFirstProduct) {
  // NeedsDownload stays true until a result arrives and is false after a failure. The failure's
  // code and text form "Error [4] No answer". That text goes only on the first product and alone
  // under the "Download failed" title.
  VersionCheck check = makeCheck();
  check.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0.0", "", "");
  check.AddProductToCheck("Instrument", "KV-5220", "1.0.0", 1, "", "", "");
  EXPECT_TRUE(check.NeedsDownload());
  check.DownloadFailed(4, "No answer");
  EXPECT_FALSE(check.NeedsDownload());
  EXPECT_EQ(check.Evaluate(), "Error [4] No answer");
  EXPECT_TRUE(check.Products()[0].IsError);
  EXPECT_EQ(check.Products()[0].ErrorText, "Error [4] No answer");
  EXPECT_FALSE(check.Products()[1].IsError);
  EXPECT_EQ(texts(kv::BuildVersionReport(check)),
            (std::vector<std::string>{"Download failed", "Error [4] No answer"}));
}

// With no products, Evaluate fails with this message.
TEST(VersionCheck, NoProductsIsAnError) {
  VersionCheck check = makeCheck();
  EXPECT_EQ(check.Evaluate(), "Unable to check product versions! No products are selected!");
}

TEST(VersionCheck, ALinkThatIsNotAWebLinkIsMarkedNotToBeOpened) {
  // Both targets stay in the report as links, but neither is a web link, so both are marked not to
  // be opened. Counting exactly two confirms that the history and download lines are both there.
  const std::string file = "[VersionInfoFile]\n[Kv5220Ctl]\nSoftVrs=2.0.0\n"
                           "InfoPageURL=file:///etc/passwd\nDownloadURL=javascript:run()\n";
  VersionCheck check = makeCheck();
  check.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.0.0", "", "");
  check.DownloadSucceeded(file);
  check.Evaluate();
  int links = 0;
  for (const ReportLine &l : kv::BuildVersionReport(check).Lines) {
    if (l.kind == ReportLine::Kind::Link) {
      ++links;
      EXPECT_FALSE(l.safeLink) << l.url;
    }
  }
  EXPECT_EQ(links, 2);
}

TEST(VersionCheck, ASecondEvaluationStartsAfresh) {
  // BeginCheck returns the state to Downloading. The second Evaluate still reads the text
  // downloaded earlier. The available version comes out once, not joined to the first result, so
  // earlier results are cleared rather than added to.
  VersionCheck check = makeCheck();
  check.AddProductToCheck("Program", "Kv5220Ctl", "", 0, "1.1.0", "", "");
  check.DownloadSucceeded(kFile);
  check.Evaluate();
  check.BeginCheck();
  EXPECT_EQ(check.State(), ReportState::Downloading);
  check.Evaluate();
  EXPECT_EQ(check.Products()[0].AvailSoftVrs, "1.2.0");
}

} // namespace
