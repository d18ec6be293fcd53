/*
 * Checks the path helpers of cls_BigLib and the folder splitter of PathRules against tables of
 * cases. The static File_GetFilePath and File_GetFileName split one path into folder and name.
 * File_GetSystemPath maps a folder number to a folder of the FixedKnownFolders set given through
 * setKnownFolders. File_DoesPathExist checks, or creates, a folder chain inside a TempFolder and
 * reports failures as the system message with its number in brackets. splitPathForCheck breaks a
 * path into a root and levels under a POSIX or a Windows style.
 */
#include "app/utility/PathRules.h"
#include "app/utility/cls_BigLib.h"
#include "support/BigLibFakes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using kv::cls_BigLib;

// One row of the split table: the input path, and the folder and name both getters must return for
// it.
struct PathCase {
  const char *path;
  const char *folder;
  const char *name;
};

// Each row checks both getters on one path, and the path is streamed into a failed expectation so
// the row shows. The cases pin that the last separator splits the path, that a letter with a colon
// counts as a folder even with no separator after it, and that a colon later in the path stays in
// the name.
TEST(FilePathMembers, SeparatorDrivePrefixAndNone) {
  const PathCase cases[] = {
      {"/home/user/Settings.dat", "/home/user", "Settings.dat"},
      {"dir/file", "dir", "file"},
      {"dir/", "dir", ""},
      {"/file", "", "file"}, // the first character is not looked at for the folder
      {"file.dat", "", "file.dat"},
      {"", "", ""},
      {"C:file.dat", "C:", "file.dat"},
      {"C:/data/file.dat", "C:/data", "file.dat"},
      {"C:", "C:", ""},
      {"/dev/COM:1", "/dev", "COM:1"}, // ":" is a file-name character after the start
      {"a/b:c/d", "a/b:c", "d"},
      {"1:x", "", "1:x"}, // no drive without a letter
  };
  for (const auto &c : cases) {
    EXPECT_EQ(cls_BigLib::File_GetFilePath(c.path), c.folder) << c.path;
    EXPECT_EQ(cls_BigLib::File_GetFileName(c.path), c.name) << c.path;
  }
}

TEST(FileGetSystemPath, KnownFoldersAndFallbacks) {
  kv::FixedKnownFolders folders;
  folders.program = "/opt/kv";
  folders.commonAppData = "/etc/xdg";
  folders.userAppData = "/home/u/.config";
  folders.documents = "/home/u/Documents";
  cls_BigLib lib;
  lib.setKnownFolders(&folders);
  EXPECT_EQ(lib.File_GetSystemPath(0, "Korvella", "Kv5220Ctl"), "/opt/kv");
  EXPECT_EQ(lib.File_GetSystemPath(1, "Korvella", "Kv5220Ctl"), "/etc/xdg/Korvella/Kv5220Ctl");
  EXPECT_EQ(lib.File_GetSystemPath(2, "Korvella", "Kv5220Ctl"), "/home/u/.config/Korvella/Kv5220Ctl");
  EXPECT_EQ(lib.File_GetSystemPath(3, "Korvella", "Kv5220Ctl"), "/home/u/Documents/Kv5220Ctl");
  EXPECT_EQ(lib.File_GetSystemPath(4, "Korvella", "Kv5220Ctl"), "/opt/kv");
  EXPECT_EQ(lib.File_GetSystemPath(-1, "Korvella", "Kv5220Ctl"), "/opt/kv");
  // The library reads the folders at each call, so clearing documents here turns the next answer
  // for folder 3 into the program-folder fallback.
  folders.documents.clear();
  EXPECT_EQ(lib.File_GetSystemPath(3, "Korvella", "Kv5220Ctl"), "/opt/kv");
  cls_BigLib bare;
  EXPECT_EQ(bare.File_GetSystemPath(2, "Korvella", "Kv5220Ctl"), "");
}

// error starts stale to prove that each call overwrites it, with an empty text on success. Without
// the create flag, a missing chain is reported and nothing is made. With it, a trailing slash is
// accepted and every level is built. A plain file in the chain stops creation with its own error.
TEST(FileDoesPathExist, FindsCreatesAndRefuses) {
  kvtest::TempFolder dir;
  std::string error = "stale";
  const std::string deep = dir.file("a/b/c");
  EXPECT_FALSE(cls_BigLib::File_DoesPathExist(deep, false, error));
  EXPECT_EQ(error, "No such file or directory [2]");
  EXPECT_FALSE(std::filesystem::exists(dir.file("a")));

  EXPECT_TRUE(cls_BigLib::File_DoesPathExist(deep + "/", true, error));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(cls_BigLib::File_DoesPathExist(deep, false, error));
  EXPECT_TRUE(cls_BigLib::File_DoesPathExist(dir.file(".hidden"), true, error));
  EXPECT_TRUE(cls_BigLib::File_DoesPathExist(dir.file(".hidden"), false, error));

  std::ofstream(dir.file("plain")) << "x";
  EXPECT_FALSE(cls_BigLib::File_DoesPathExist(dir.file("plain/below"), true, error));
  EXPECT_EQ(error, "Not a directory [20]");
}

// One row of the folder-check split: the path, the style, the expected root and levels, and
// whether a network path is flagged as lacking its share.
struct SplitCase {
  const char *path;
  kv::PathStyle style;
  const char *root;
  std::vector<std::string> levels;
  bool incomplete;
};

TEST(PathRules, SplitForTheFolderCheck) {
  using kv::PathStyle;
  // Under POSIX style a backslash is an ordinary character and the empty level of a doubled
  // separator is dropped. Under Windows style a drive, or a server with its share, forms the root.
  // A server without a share, or a path with an empty server name, is flagged incomplete and gets
  // no root or levels.
  const SplitCase cases[] = {
      {"/home/u/x/", PathStyle::Posix, "/", {"home", "u", "x"}, false},
      {"rel//x", PathStyle::Posix, "", {"rel", "x"}, false},
      {"\\\\srv", PathStyle::Posix, "", {"\\\\srv"}, false},
      {"C:\\Data\\Kv\\", PathStyle::Windows, "C:", {"Data", "Kv"}, false},
      {"\\\\server\\share\\dir\\sub", PathStyle::Windows, "\\\\server\\share", {"dir", "sub"}, false},
      {"//server/share", PathStyle::Windows, "//server/share", {}, false},
      {"\\\\server", PathStyle::Windows, "", {}, true},
      {"\\\\server\\", PathStyle::Windows, "", {}, true},
      {"\\\\\\share", PathStyle::Windows, "", {}, true},
  };
  for (const auto &c : cases) {
    const auto split = kv::splitPathForCheck(c.path, c.style);
    EXPECT_EQ(split.root, c.root) << c.path;
    EXPECT_EQ(split.levels, c.levels) << c.path;
    EXPECT_EQ(split.incompleteNetworkPath, c.incomplete) << c.path;
  }
}

} // namespace
