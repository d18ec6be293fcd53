/*
 * Checks that the ini path comes from XDG_CONFIG_HOME when it is absolute, from HOME plus .config
 * when it is unset or relative, and is empty when neither variable is set. ScopedEnv sets or
 * removes each variable for one case and restores the earlier value afterwards, so no case affects
 * the next.
 */
#include "app/settings/ProgramFiles.h"
#include "app/utility/XdgKnownFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char *name, const char *value) : name_(name) {
    if (const char *old = std::getenv(name)) {
      old_ = old;
    }
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
  // Only the pointer is kept, so the name must outlive the object, as the string literals used
  // here do.
  const char *name_;
  std::optional<std::string> old_;
};

TEST(ProgramIniPath, FollowsTheXdgRulesWithoutTheDesktop) {
  struct Case {
    const char *configHome;
    const char *home;
    const char *ini;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/Korvella/Kv5220Ctl/Kv5220Ctl.ini"},
      {nullptr, "/home/u", "/home/u/.config/Korvella/Kv5220Ctl/Kv5220Ctl.ini"},
      {"relative/cfg", "/home/u", "/home/u/.config/Korvella/Kv5220Ctl/Kv5220Ctl.ini"},
      {nullptr, nullptr, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ini);
    ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
    ScopedEnv home("HOME", c.home);
    kv::XdgKnownFolders folders;
    kv::cls_BigLib lib;
    lib.setKnownFolders(&folders);
    EXPECT_EQ(kv::ProgramIniPath(lib), c.ini);
  }
}

} // namespace
