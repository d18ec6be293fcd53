// The Help and Firmware folders are found beside the program, or in the
// installed data folder when only that exists.
#include "app/utility/ProgramFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ProgramFolders : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kv_program_folders_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "usr" / "bin");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string bin() const { return (root_ / "usr" / "bin").string(); }
  fs::path root_;
};

TEST_F(ProgramFolders, BesideTheProgramFirstThenTheInstalledDataFolderElseBeside) {
  const fs::path beside = root_ / "usr" / "bin" / "Help";
  const fs::path installed = root_ / "usr" / "share" / "kv5220ctl" / "Help";

  // Neither: the folder beside the program, as a message or dialog would name it.
  EXPECT_EQ(kv::ProgramDataFolder(bin(), "../share/kv5220ctl", "Help"), beside.string());

  fs::create_directories(installed);
  EXPECT_EQ(kv::ProgramDataFolder(bin(), "../share/kv5220ctl", "Help"), installed.string());
  // Another folder name is looked up on its own.
  EXPECT_EQ(kv::ProgramDataFolder(bin(), "../share/kv5220ctl", "Firmware"),
            (root_ / "usr" / "bin" / "Firmware").string());
  // Without an installed layout, only the folder beside the program counts.
  EXPECT_EQ(kv::ProgramDataFolder(bin(), "", "Help"), beside.string());

  fs::create_directories(beside);
  EXPECT_EQ(kv::ProgramDataFolder(bin(), "../share/kv5220ctl", "Help"), beside.string());
}

TEST_F(ProgramFolders, AFileWhereTheFolderShouldBeIsNotTheFolder) {
  fs::create_directories(root_ / "usr" / "share" / "kv5220ctl");
  { std::FILE *f = std::fopen((root_ / "usr" / "share" / "kv5220ctl" / "Help").c_str(), "w"); std::fclose(f); }
  EXPECT_EQ(kv::ProgramDataFolder(bin(), "../share/kv5220ctl", "Help"), (root_ / "usr" / "bin" / "Help").string());
}

} // namespace
