// The file-writing part of the platform layer, on whichever platform the
// tests run: POSIX here, Windows in the cross build under Wine.
#include "app/trend/TrendRecorder.h"
#include "app/utility/FileText.h"
#include "app/utility/SystemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder under the temp directory, named with a random_device number
// and removed afterwards with errors ignored.
class SystemFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::random_device seed;
    dir_ = fs::temp_directory_path() / ("kv-systemfile-" + std::to_string(seed()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  std::string file(const std::string &name) const { return (dir_ / name).string(); }
  // Reads the whole file in binary, so CR LF and zero bytes compare exactly.
  static std::string text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The names in the folder, so that a left-over temporary file shows.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto &entry : fs::directory_iterator(dir_)) {
      out.push_back(entry.path().filename().string());
    }
    // Sorting makes the list independent of the order the folder yields.
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

// open returns an error code that is empty on success. CreateNew refuses an existing file without
// touching it and leaves the object closed. A missing folder gives its own code.
TEST_F(SystemFileTest, CreateNewRefusesATakenNameAndLeavesItAlone) {
  put(file("taken"), "old");
  kv::SystemFile f;
  EXPECT_EQ(f.open(file("taken"), kv::SystemFile::Mode::CreateNew), std::errc::file_exists);
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(text(file("taken")), "old");
  EXPECT_EQ(f.open(file("missing/new"), kv::SystemFile::Mode::CreateNew), std::errc::no_such_file_or_directory);
}

TEST_F(SystemFileTest, WritesBytesAsTheyAreAndCutsThemBack) {
  kv::SystemFile f;
  ASSERT_FALSE(f.open(file("data"), kv::SystemFile::Mode::Truncate));
  std::size_t written = 0;
  const std::string bytes("line 1\r\nline 2\n\x00\xff", 17);
  ASSERT_FALSE(f.write(bytes.data(), bytes.size(), written));
  EXPECT_EQ(written, bytes.size());
  ASSERT_FALSE(f.truncate(8));
  ASSERT_FALSE(f.write("x\r\n", 3, written)); // goes on where the cut was
  EXPECT_FALSE(f.flushToDisk());
  EXPECT_FALSE(f.close());
  EXPECT_EQ(text(file("data")), "line 1\r\nx\r\n");
}

// Truncate mode drops the longer old content, and closing a second time returns no error.
TEST_F(SystemFileTest, TruncateModeEmptiesAnExistingFile) {
  put(file("data"), "a long old content");
  kv::SystemFile f;
  ASSERT_FALSE(f.open(file("data"), kv::SystemFile::Mode::Truncate));
  std::size_t written = 0;
  ASSERT_FALSE(f.write("new", 3, written));
  EXPECT_FALSE(f.close());
  EXPECT_EQ(text(file("data")), "new");
  EXPECT_FALSE(f.close()) << "closing twice is harmless";
}

// replaceFile moves the source over the target, so only the target name stays. It also works when
// the target does not exist yet. A missing source returns an error and leaves the target as it
// was.
TEST_F(SystemFileTest, ReplaceFileSwapsInTheNewFileWholeOrNotAtAll) {
  put(file("target"), "old");
  put(file("next"), "new content");
  ASSERT_FALSE(kv::replaceFile(file("next"), file("target")));
  EXPECT_EQ(text(file("target")), "new content");
  EXPECT_EQ(names(), std::vector<std::string>{"target"});

  put(file("fresh.tmp"), "first");
  ASSERT_FALSE(kv::replaceFile(file("fresh.tmp"), file("fresh")));
  EXPECT_EQ(text(file("fresh")), "first");

  EXPECT_TRUE(kv::replaceFile(file("gone"), file("target")));
  EXPECT_EQ(text(file("target")), "new content");
}

// replaceFileText writes the whole text, even an empty one, and leaves only the target names in
// the folder. A missing folder gives no_such_file_or_directory and creates nothing.
TEST_F(SystemFileTest, TheAtomicTextReplaceLeavesNoTemporaryFileBehind) {
  put(file("settings.dat"), "old\r\n");
  ASSERT_FALSE(kv::replaceFileText(file("settings.dat"), "new\r\nlines\r\n"));
  EXPECT_EQ(text(file("settings.dat")), "new\r\nlines\r\n");
  ASSERT_FALSE(kv::replaceFileText(file("other.dat"), ""));
  EXPECT_EQ(text(file("other.dat")), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"other.dat", "settings.dat"}));

  EXPECT_EQ(kv::replaceFileText(file("missing/settings.dat"), "x"), std::errc::no_such_file_or_directory);
  EXPECT_EQ(names(), (std::vector<std::string>{"other.dat", "settings.dat"}));
}

// Every line, the header included, is written with a CR LF ending, and lines() counts only the
// data lines: two here. A file that cannot be made fails open with an error text that names the
// path and says it cannot be created.
TEST_F(SystemFileTest, TheTrendRecorderWritesCrLfLinesAndNamesAFileItCannotMake) {
  kv::TrendRecorder recorder;
  ASSERT_TRUE(recorder.open(file("trend.csv"), "time,volts")) << recorder.error();
  EXPECT_TRUE(recorder.writeLine("0.0,-48"));
  EXPECT_TRUE(recorder.writeLine("0.2,-47.5"));
  // Each line is the system's as soon as it is written, before the close.
  EXPECT_EQ(text(file("trend.csv")), "time,volts\r\n0.0,-48\r\n0.2,-47.5\r\n");
  EXPECT_TRUE(recorder.close());
  EXPECT_EQ(recorder.lines(), 2u);

  kv::TrendRecorder refused;
  EXPECT_FALSE(refused.open(file("missing/trend.csv"), "time,volts"));
  EXPECT_NE(refused.error().find(file("missing/trend.csv")), std::string::npos) << refused.error();
  EXPECT_NE(refused.error().find("cannot be created"), std::string::npos) << refused.error();
}

} // namespace
