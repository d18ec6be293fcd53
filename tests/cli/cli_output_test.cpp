// Where "--out FILE" puts its bytes: links, FIFOs, directories, full disks.
#include "cli/OutputFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

// A scratch folder named after the process id. It is emptied when made and removed with its
// contents when destroyed. Because the name depends only on the pid, the tests of one process use
// the same folder one after another.
class Folder {
public:
  Folder() : path_(fs::temp_directory_path() / ("kv5220-out-" + std::to_string(::getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~Folder() { fs::remove_all(path_); }
  fs::path operator/(const std::string &name) const { return path_ / name; }
  const fs::path &path() const { return path_; }

private:
  fs::path path_;
};

// Reads the whole file as bytes. On a FIFO, this waits for a writer and reads until that writer
// closes.
std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Sorted entry names of a folder, used to see that no temporary file is left behind.
std::vector<std::string> namesIn(const fs::path &dir) {
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A new file gets the data. An existing, longer file is replaced wholly by the shorter text and
// keeps its 0640 permissions.
TEST(OutputFile, ANewFileAndAnOldOneAreWrittenWhole) {
  Folder f;
  std::string error;
  ASSERT_TRUE(kvcli::writeOutputFile((f / "new.csv").string(), "a,b\n", error)) << error;
  EXPECT_EQ(readFile(f / "new.csv"), "a,b\n");
  writeFile(f / "old.csv", "earlier data that is longer\n");
  ::chmod((f / "old.csv").c_str(), 0640);
  ASSERT_TRUE(kvcli::writeOutputFile((f / "old.csv").string(), "new\n", error)) << error;
  EXPECT_EQ(readFile(f / "old.csv"), "new\n");
  EXPECT_EQ(fs::status(f / "old.csv").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(namesIn(f.path()), (std::vector<std::string>{"new.csv", "old.csv"})); // no temporary left
}

// Someone plants "OUT.part" (the name a fixed-name writer would use) as a
// link to a file of the user's: it must stay untouched.
TEST(OutputFile, APlantedLinkBesideTheTargetIsNeverFollowed) {
  Folder f;
  writeFile(f / "victim", "precious\n");
  fs::create_symlink(f / "victim", f / "out.csv.part");
  for (int i = 0; i < 3; ++i) {
    std::string error;
    ASSERT_TRUE(kvcli::writeOutputFile((f / "out.csv").string(), "csv\n", error)) << error;
  }
  EXPECT_EQ(readFile(f / "victim"), "precious\n");
  EXPECT_EQ(readFile(f / "out.csv"), "csv\n");
  // The planted link itself is neither removed nor replaced.
  EXPECT_TRUE(fs::is_symlink(f / "out.csv.part"));
}

// Writing through a relative link changes the file it names, and the link stays a link. A dangling
// link gets its target created. A two-link loop fails with the system's ELOOP text.
TEST(OutputFile, ALinkKeepsPointingAtTheFileItNames) {
  Folder f;
  fs::create_directories(f / "data");
  writeFile(f / "data" / "real.csv", "old\n");
  fs::create_symlink("data/real.csv", f / "link.csv");
  fs::create_symlink(f / "data" / "later.csv", f / "dangling.csv");
  std::string error;
  ASSERT_TRUE(kvcli::writeOutputFile((f / "link.csv").string(), "new\n", error)) << error;
  EXPECT_TRUE(fs::is_symlink(f / "link.csv"));
  EXPECT_EQ(readFile(f / "data" / "real.csv"), "new\n");
  // A link to a file not made yet: the file is made where the link points.
  ASSERT_TRUE(kvcli::writeOutputFile((f / "dangling.csv").string(), "first\n", error)) << error;
  EXPECT_TRUE(fs::is_symlink(f / "dangling.csv"));
  EXPECT_EQ(readFile(f / "data" / "later.csv"), "first\n");
  // A loop of links names no file.
  fs::create_symlink(f / "b", f / "a");
  fs::create_symlink(f / "a", f / "b");
  EXPECT_FALSE(kvcli::writeOutputFile((f / "a").string(), "x\n", error));
  EXPECT_THAT(error, HasSubstr("levels of symbolic links"));
}

// The reader thread's open waits until writeOutputFile opens the FIFO for writing. It then reads
// to end of file. The FIFO must still be a FIFO afterwards, not a regular file put in its place.
TEST(OutputFile, AFifoIsWrittenAsItStands) {
  Folder f;
  const fs::path fifo = f / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = readFile(fifo); });
  std::string error;
  EXPECT_TRUE(kvcli::writeOutputFile(fifo.string(), "through the pipe\n", error)) << error;
  reader.join();
  EXPECT_EQ(received, "through the pipe\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// Every write error reaches the caller: a reader that goes away, a full device.
TEST(OutputFile, WriteErrorsAreReported) {
  // With SIGPIPE ignored, writing to a FIFO whose reader has gone fails with EPIPE instead of
  // killing the test process. The 1 MiB payload is more than a pipe buffer holds, so the write
  // cannot finish before the reader closes.
  std::signal(SIGPIPE, SIG_IGN);
  Folder f;
  const fs::path fifo = f / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread reader([&] {
    const int fd = ::open(fifo.c_str(), O_RDONLY);
    ::close(fd); // gone before anything is read
  });
  std::string error;
  EXPECT_FALSE(kvcli::writeOutputFile(fifo.string(), std::string(1 << 20, 'x'), error));
  reader.join();
  EXPECT_THAT(error, HasSubstr("cannot write '" + fifo.string() + "': "));
  EXPECT_TRUE(fs::is_fifo(fifo));

  // Only where a broken writer could not replace the device node: not as root.
  if (::geteuid() != 0 && fs::is_character_file("/dev/full")) {
    EXPECT_FALSE(kvcli::writeOutputFile("/dev/full", "csv\n", error));
    EXPECT_EQ(error, "cannot write '/dev/full': No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
}

// checkOutputTarget refuses a directory and accepts both a file that does not exist yet and "-".
// writeOutputFile refuses the directory too, and nothing is created inside it.
TEST(OutputFile, ADirectoryIsRefusedBeforeAndAtTheWrite) {
  Folder f;
  std::string error;
  EXPECT_FALSE(kvcli::checkOutputTarget(f.path().string(), error));
  EXPECT_THAT(error, HasSubstr("is a directory"));
  EXPECT_TRUE(kvcli::checkOutputTarget((f / "file.csv").string(), error));
  EXPECT_TRUE(kvcli::checkOutputTarget("-", error));
  EXPECT_FALSE(kvcli::writeOutputFile(f.path().string(), "x\n", error));
  EXPECT_TRUE(fs::is_directory(f.path()));
  EXPECT_TRUE(namesIn(f.path()).empty());
}

// A target in a folder that does not exist fails with the usual "cannot write '<path>': " prefix.
TEST(OutputFile, AFolderThatCannotBeWrittenIsReported) {
  std::string error;
  EXPECT_FALSE(kvcli::writeOutputFile("/nonexistent/folder/out.csv", "x\n", error));
  EXPECT_THAT(error, HasSubstr("cannot write '/nonexistent/folder/out.csv': "));
}

} // namespace
