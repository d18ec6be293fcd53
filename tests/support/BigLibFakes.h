// Test doubles for the platform services of cls_BigLib.
#pragma once

#include "app/utility/kvClock.h"
#include "support/RecordingMessageBox.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kvtest {

// The tick count stays at zero, so nothing that counts elapsed ticks ever moves on; wall time is
// whatever unixMs holds, and a test may change it.
class FakeClock : public kv::Clock {
public:
  std::int64_t tickMs() const override { return 0; }
  kv::UtcTime utcNow() const override { return kv::utcFromUnixMs(unixMs); }
  std::int64_t unixMs = 1'797'000'000'000; // late 2026
};

// A fresh folder under the system temporary folder, removed afterwards.
class TempFolder {
public:
  TempFolder() {
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so pattern then holds
    // the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kv_utility_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot create a temporary folder";
    }
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // Owner rights are added back first so that remove_all can empty a folder a test made
    // read-only; errors only land in ec.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path &path() const { return path_; }
  // Only builds the path; the file itself is not created.
  std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
  std::filesystem::path path_;
};

} // namespace kvtest
