/*
 * Tests the INI reading and writing of cls_BigLib on real files in a TempFolder. Ini_GetValue
 * reads a group and key straight from the file, matches names without regard to letter case and
 * decodes safe-mode codes. iniReplaceValue is the pure text edit that Ini_SetValue writes back to
 * the file. When the write fails, Ini_SetValue keeps the old file and logs the failure to the text
 * Doh_Get returns. Failing writes are forced through folder permissions, the file size limit, or a
 * folder in place of the file, and each test then checks the old content, the folder listing and
 * the log.
 */
#include "app/utility/FileText.h"
#include "app/utility/IniText.h"
#include "app/utility/cls_BigLib.h"
#include "support/BigLibFakes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>

namespace {

using kv::cls_BigLib;

// readFileText returns false on success here, so the expectation fails and names the path when the
// file cannot be read.
std::string readAll(const std::string &path) {
  std::string text;
  EXPECT_FALSE(kv::readFileText(path, text)) << path;
  return text;
}

// Binary mode keeps the CR LF and lone CR line ends of the cases exactly as written.
void writeAll(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// One row of the read table. file holds the whole INI text written before the lookup.
struct GetCase {
  const char *name;
  std::string file;
  const char *group;
  const char *key;
  std::string expected;
};

TEST(IniGetValue, Table) {
  // Keys are compared together with their blanks, so the key "COM1 " matches the line "COM1 = ..."
  // while "COM1" does not. Values are trimmed.
  const std::string ini =
      "[Connection]\r\nPortName=COM: 3\r\n[Ports]\r\nCOM1 = /dev/ttyUSB0\r\nCOM2=  /dev/x  \r\n";
  // Every row is read with dflt as the default, so dflt as the expected value marks a key that was
  // not found. A header must be the whole line. A line starting with [ and holding no = closes the
  // group. Only the first group of a name is searched, and the first matching key wins.
  const GetCase cases[] = {
      {"plain", ini, "Connection", "PortName", "COM: 3"},
      {"other letter case", ini, "CONNECTION", "portname", "COM: 3"},
      {"blank before = does not match", ini, "Ports", "COM1", "dflt"},
      {"key with its blank matches", ini, "Ports", "COM1 ", "/dev/ttyUSB0"},
      {"value trimmed", ini, "Ports", "COM2", "/dev/x"},
      {"key of another group", ini, "Connection", "COM2", "dflt"},
      {"missing group", ini, "Nothing", "PortName", "dflt"},
      {"header must be the whole line", "[Connection] \r\nPortName=x\r\n", "Connection", "PortName", "dflt"},
      {"LF line ends", "[A]\nk=1\n", "A", "k", "1"},
      {"CR line ends", "[A]\rk=1", "A", "k", "1"},
      {"no final line end", "[A]\r\nk=last", "A", "k", "last"},
      {"lines without = are skipped", "[A]\r\njunk\r\n=x\r\n\r\nk=2\r\n", "A", "k", "2"},
      {"a [ line ends the group", "[A]\r\n[\r\nk=2\r\n", "A", "k", "dflt"},
      {"a [ line with = is a key line", "[A]\r\n[x=1\r\nk=2\r\n", "A", "k", "2"},
      {"first match wins", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "1"},
      {"only the first group counts", "[A]\r\n[B]\r\n[A]\r\nk=1\r\n", "A", "k", "dflt"},
      {"empty value", "[A]\r\nk=\r\n", "A", "k", ""},
      {"value with =", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
      {"safe-mode codes decoded",
       "[A]\r\nk=a\x1C\x1D"
       "b\r\n",
       "A", "k", "a\r\nb"},
  };
  // One file is rewritten for each row, so every row reads a file holding only its own text.
  kvtest::TempFolder dir;
  const std::string path = dir.file("t.ini");
  for (const auto &c : cases) {
    writeAll(path, c.file);
    EXPECT_EQ(cls_BigLib::Ini_GetValue(c.group, c.key, "dflt", path), c.expected) << c.name;
  }
}

// A missing file or a folder gives the default, still decoded from safe mode: the default x\x1Dy
// comes back with a line feed in the middle.
TEST(IniGetValue, UnreadableFileGivesTheDefaultInPlainMode) {
  kvtest::TempFolder dir;
  EXPECT_EQ(cls_BigLib::Ini_GetValue("A", "k", "x\x1Dy", dir.file("missing.ini")), "x\ny");
  EXPECT_EQ(cls_BigLib::Ini_GetValue("A", "k", "d", dir.path().string()), "d"); // a folder
}

struct SetCase {
  const char *name;
  std::string before;
  const char *group;
  const char *key;
  const char *value;
  std::string after;
};

// The expected texts show the write rules. Every result ends in CR LF followed by an empty line,
// empty input lines are removed and LF becomes CR LF. A replaced line takes the key as it was
// asked. A new key goes at the end of its group, before the next header. A missing group is
// appended together with its key.
TEST(IniReplaceValue, Table) {
  const SetCase cases[] = {
      {"new file", "", "Connection", "PortName", "COM: 1", "[Connection]\r\nPortName=COM: 1\r\n\r\n"},
      {"replace in place, key spelled as asked", "[A]\r\nKEY=1\r\nz=2\r\n", "a", "key", "9",
       "[A]\r\nkey=9\r\nz=2\r\n\r\n"},
      {"insert before the next group", "[A]\r\nx=1\r\n[B]\r\nk=2\r\n", "A", "k", "3",
       "[A]\r\nx=1\r\nk=3\r\n[B]\r\nk=2\r\n\r\n"},
      {"append to the last group", "[A]\r\nx=1\r\n", "A", "k", "3", "[A]\r\nx=1\r\nk=3\r\n\r\n"},
      {"append a new group", "[A]\r\nx=1\r\n", "B", "k", "3", "[A]\r\nx=1\r\n[B]\r\nk=3\r\n\r\n"},
      {"empty lines dropped, LF made CR LF", "\n[A]\n\nx=1\n\n\n", "A", "x", "2", "[A]\r\nx=2\r\n\r\n"},
      {"only the first match replaced", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", "3", "[A]\r\nk=3\r\nk=2\r\n\r\n"},
      {"key in another group untouched", "[B]\r\nk=1\r\n[A]\r\n", "A", "k", "2",
       "[B]\r\nk=1\r\n[A]\r\nk=2\r\n\r\n"},
      {"a [ line with = stays in the group", "[A]\r\n[x=1\r\n", "A", "k", "2", "[A]\r\n[x=1\r\nk=2\r\n\r\n"},
      {"blank before = is another key", "[A]\r\nk =1\r\n", "A", "k", "2", "[A]\r\nk =1\r\nk=2\r\n\r\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::iniReplaceValue(c.before, c.group, c.key, c.value), c.after) << c.name;
  }
}

// Three writes go to one file: the second adds a group and the third replaces the first value in
// place. The stored text holds the value in safe mode, with CR, LF, tab and the quote each turned
// into one control code, and reading it gives the original value back.
TEST(IniSetValue, RoundTripKeepsLineBreaksTabsAndQuotes) {
  kvtest::TempFolder dir;
  const std::string path = dir.file("Kv5220Ctl.ini");
  cls_BigLib lib;
  const std::string value = "first line\r\nsecond\tline \"quoted\"";
  lib.Ini_SetValue("Connection", "PortName", "COM: 2", path);
  lib.Ini_SetValue("Notes", "Text", value, path);
  lib.Ini_SetValue("Connection", "PortName", "COM: 4", path);
  EXPECT_EQ(cls_BigLib::Ini_GetValue("Notes", "Text", "", path), value);
  EXPECT_EQ(cls_BigLib::Ini_GetValue("connection", "portname", "", path), "COM: 4");
  EXPECT_EQ(readAll(path),
            "[Connection]\r\nPortName=COM: 4\r\n[Notes]\r\nText=first line\x1C\x1Dsecond\x1Eline "
            "\x1Fquoted\x1F\r\n\r\n");
  EXPECT_EQ(lib.Doh_Get(), ""); // nothing logged
  // Only the INI file is left in the folder: no temporary files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

// The link is still a link afterwards and the target file gets the new text, so the write goes
// through the link rather than putting a plain file in its place.
TEST(IniSetValue, AnIniFileKeptAsALinkIsWrittenWhereTheLinkPoints) {
  namespace fs = std::filesystem;
  kvtest::TempFolder dir;
  fs::create_directories(dir.path() / "shared");
  const std::string real = dir.file("shared/Kv5220Ctl.ini");
  writeAll(real, "[Connection]\r\nPortName=COM: 1\r\n\r\n");
  const std::string link = dir.file("Kv5220Ctl.ini");
  fs::create_symlink("shared/Kv5220Ctl.ini", link);
  cls_BigLib lib;
  lib.Ini_SetValue("Connection", "PortName", "COM: 3", link);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readAll(real), "[Connection]\r\nPortName=COM: 3\r\n\r\n");
  EXPECT_EQ(cls_BigLib::Ini_GetValue("Connection", "PortName", "", link), "COM: 3");
  EXPECT_EQ(lib.Doh_Get(), "");
}

// Drops root's right to write anywhere for one scope, so a read-only folder
// really refuses writes when the tests run as root.
class Unprivileged {
public:
  // Only a root process switches its effective user, to a non-root id. ok_ stays true for any
  // other user, who lacks the right anyway, and turns false only when root cannot switch.
  Unprivileged() {
    if (::geteuid() == 0) {
      dropped_ = ::seteuid(65534) == 0;
      ok_ = dropped_;
    }
  }
  // Switches back to root, so the TempFolder clean-up and later tests keep their rights.
  ~Unprivileged() {
    if (dropped_) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
  bool ok() const { return ok_; }

private:
  bool dropped_ = false;
  bool ok_ = true;
};

// The file itself stays writable by its owner, but the folder loses its write right, so the
// refusal comes from the folder and not from the file.
TEST(IniSetValue, ReadOnlyFolderKeepsTheOldFileAndLogs) {
  namespace fs = std::filesystem;
  kvtest::TempFolder dir;
  const std::string path = dir.file("Kv5220Ctl.ini");
  const std::string old = "[Connection]\r\nPortName=COM: 1\r\n\r\n";
  writeAll(path, old);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The library is built on a FakeClock for its log. The log is checked for the function, the file
  // name and the system message with its number, and for a 2@ start.
  kvtest::FakeClock clock;
  cls_BigLib lib(clock);
  {
    // The write runs as the unprivileged user. The scope ends before the checks, so root is back
    // before the file is read.
    Unprivileged unprivileged;
    ASSERT_TRUE(unprivileged.ok());
    lib.Ini_SetValue("Connection", "PortName", "COM: 7", path);
  }
  // The old content and a single folder entry show that neither a half-written file nor a
  // temporary file was left.
  EXPECT_EQ(readAll(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);
  const std::string log = lib.Doh_Get();
  EXPECT_NE(log.find("Error:  cls_BigLib.Ini_SetValue(Fname=" + path + "):  Permission denied [13]"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.substr(0, 2), "2@");
}

// A write that fails part-way (here: the file size limit, as a full disk would)
// must not cost the user the file that was there.
TEST(IniSetValue, FailedWriteKeepsTheOldFile) {
  kvtest::TempFolder dir;
  const std::string path = dir.file("Kv5220Ctl.ini");
  const std::string old = "[Connection]\r\nPortName=COM: 1\r\n\r\n";
  writeAll(path, old);
  cls_BigLib lib;
  // The limit is saved and restored around the one write. SIGXFSZ is ignored, so passing the limit
  // makes the write fail with an error instead of ending the process.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // 100 bytes is less than the new text with its 500 x characters, so the write has to stop
  // part-way.
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  lib.Ini_SetValue("Connection", "Notes", std::string(500, 'x'), path);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(readAll(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_NE(lib.Doh_Get().find("Ini_SetValue(Fname=" + path + "):  File too large [27]"), std::string::npos)
      << lib.Doh_Get();
}

// A folder stands where the INI file should be. Reading it fails, so the write is abandoned and
// logged, and the folder and its content stay.
TEST(IniSetValue, UnreadableOldFileIsNotOverwritten) {
  kvtest::TempFolder dir;
  const std::string path = dir.file("sub");
  std::filesystem::create_directory(path);
  writeAll(path + "/keep", "x");
  cls_BigLib lib;
  lib.Ini_SetValue("A", "k", "v", path);
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(readAll(path + "/keep"), "x");
  EXPECT_NE(lib.Doh_Get().find("Ini_SetValue(Fname=" + path + ")"), std::string::npos);
}

} // namespace
