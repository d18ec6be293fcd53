// The system folders the utility library builds its paths on, behind an
// interface: the program supplies the desktop's standard locations, tests a
// temporary folder.
#pragma once

#include <string>

namespace kv {

class KnownFolders {
public:
  virtual ~KnownFolders() = default;
  // Each gives the folder without a trailing separator, or empty when the
  // system has none.
  virtual std::string programFolder() const = 0;
  virtual std::string commonAppDataFolder() const = 0; // all users
  virtual std::string userAppDataFolder() const = 0;   // this user, local
  virtual std::string documentsFolder() const = 0;
};

// Folders given up front (tests, tools without a desktop).
class FixedKnownFolders final : public KnownFolders {
public:
  std::string program;
  std::string commonAppData;
  std::string userAppData;
  std::string documents;

  std::string programFolder() const override { return program; }
  std::string commonAppDataFolder() const override { return commonAppData; }
  std::string userAppDataFolder() const override { return userAppData; }
  std::string documentsFolder() const override { return documents; }
};

} // namespace kv
