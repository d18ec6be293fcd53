// Reading the versions file: the header, section bounds, the lines that count
// and the URLs that get the web host.
#include "app/update/VersionsFile.h"

#include <gtest/gtest.h>

namespace {

using kv::IsVersionsFile;
using kv::ReadVersionSection;

// This host is joined to section values that start with "/".
constexpr const char *kHost = "https://updates.test";

// The header must be the first bytes and match case exactly. Any bytes before it fail the check,
// whether a leading space or the three bytes of the last case.
TEST(VersionsFile, OnlyATextStartingWithTheHeaderIsAVersionsFile) {
  EXPECT_TRUE(IsVersionsFile("[VersionInfoFile]"));
  EXPECT_TRUE(IsVersionsFile("[VersionInfoFile]\r\n[Kv5220Ctl]\r\nSoftVrs=1.0.0\r\n"));
  EXPECT_FALSE(IsVersionsFile(""));
  EXPECT_FALSE(IsVersionsFile("[VersionInfoFil"));
  EXPECT_FALSE(IsVersionsFile(" [VersionInfoFile]"));
  EXPECT_FALSE(IsVersionsFile("[versioninfofile]"));
  EXPECT_FALSE(IsVersionsFile("<html><body>404 Not Found</body></html>"));
  EXPECT_FALSE(IsVersionsFile("\xEF\xBB\xBF[VersionInfoFile]"));
}

// The body ends at the first line that holds both "[" and "]", even mid-line, and nothing after it
// is read. The FirmVrs value is returned whole, with its "|" inside.
TEST(VersionsFile, ASectionRunsToTheNextLineWithBothBrackets) {
  const std::string text = "[VersionInfoFile]\r\n"
                           "[KV-5220]\r\n"
                           "FirmVrs=2.1.0|3.0.1\r\n"
                           "note: [draft\r\n" // one bracket only: still the body
                           "SoftVrs=9.9.9\r\n"
                           "see [other] page\r\n" // both brackets: the section ends
                           "FirmVrs=7.7.7\r\n";
  const auto s = ReadVersionSection(text, "KV-5220", kHost);
  EXPECT_TRUE(s.Found);
  EXPECT_EQ(s.FirmVrs, std::vector<std::string>{"2.1.0|3.0.1"});
  EXPECT_EQ(s.SoftVrs, std::vector<std::string>{"9.9.9"});
}

// Blank lines, a key without "=" and the lowercase key add nothing. Of the SoftVrs lines only the
// padded one and the empty one count.
TEST(VersionsFile, LinesThatDoNotSplitIntoKeyAndValueAreIgnored) {
  const std::string text = "[VersionInfoFile]\n[P]\n"
                           "\n"
                           "SoftVrs\n"
                           "SoftVrs=1=2\n"
                           "  SoftVrs  =1.2.3\n"
                           "softvrs=4.5.6\n"
                           "SoftVrs=\n"
                           "DownloadURL=https://x.test/get?file=a\n";
  const auto s = ReadVersionSection(text, "P", kHost);
  // The key is trimmed and compared exactly; an empty value is still a value.
  EXPECT_EQ(s.SoftVrs, (std::vector<std::string>{"1.2.3", ""}));
  // A value with "=" in it splits into three parts and is not read.
  EXPECT_FALSE(s.DownloadURL.has_value());
}

// A value starting with "/" gets the host. A value with any other scheme, even ftp, is kept as
// written. Repeated URL keys keep the last value read.
TEST(VersionsFile, UrlsStartingWithASlashGetTheWebHostAndTheLastValueWins) {
  const std::string text = "[VersionInfoFile]\n[P]\n"
                           "InfoPageURL=https://old.test/a\n"
                           "InfoPageURL=/history.html\n"
                           "DownloadURL=ftp://files.test/p.zip\n";
  const auto s = ReadVersionSection(text, "P", kHost);
  EXPECT_EQ(s.InfoPageURL.value(), "https://updates.test/history.html");
  EXPECT_EQ(s.DownloadURL.value(), "ftp://files.test/p.zip");
}

// Every carriage return is removed, even one inside "Soft\rVrs". "[PX]" does not match "P", but
// the padded "  [P]  " does once trimmed. A section that is not found gives Found false and empty
// lists.
TEST(VersionsFile, CarriageReturnsAreRemovedAndTheHeaderMustMatchAWholeLine) {
  const std::string text = "[VersionInfoFile]\r\n"
                           "[PX]\r\nSoftVrs=5.0\r\n"
                           "  [P]  \r\nSoft\rVrs=1.0\r\n";
  const auto s = ReadVersionSection(text, "P", kHost);
  EXPECT_TRUE(s.Found);
  EXPECT_EQ(s.SoftVrs, std::vector<std::string>{"1.0"});
  const auto missing = ReadVersionSection(text, "Q", kHost);
  EXPECT_FALSE(missing.Found);
  EXPECT_TRUE(missing.SoftVrs.empty());
}

// The scheme must be http or https in any case, and something must follow "://". A space or tab
// anywhere fails the check. Relative paths and bare host names are not web links.
TEST(VersionsFile, OnlyHttpAndHttpsLinksAreWebLinks) {
  struct Case {
    const char *url;
    bool web;
  } cases[] = {
      {"http://www.korvella.test/", true},
      {"HTTPS://www.korvella.test/get.zip", true},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@korvella.test", false},
      {"/history.html", false},
      {"www.korvella.test", false},
      {"https://a.test/x y", false},
      {"https://a.test/\tx", false},
      {"", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(kv::IsWebLink(c.url), c.web) << c.url;
  }
}

} // namespace
