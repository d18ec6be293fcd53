// Switches the process C and C++ locale for one test scope. Tests of locale
// independence must really run under a comma-decimal locale, so a missing
// locale is a test failure, never a silent pass.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

namespace kvtest {

#ifdef _WIN32
// Windows names its locales its own way; its C++ library knows only "C", so
// there the C locale alone changes.
inline constexpr const char *kCommaLocale = "German_Germany.1252";
#else
inline constexpr const char *kCommaLocale = "de_DE.UTF-8";
#endif

class ScopedLocale {
public:
  explicit ScopedLocale(const char *name = kCommaLocale) {
    const char *old = std::setlocale(LC_ALL, nullptr);
    oldC_ = old ? old : "C";
    oldCpp_ = std::locale();
    if (std::setlocale(LC_ALL, name) == nullptr) {
      ADD_FAILURE() << "locale " << name << " is not installed (./kv test generates it)";
      return;
    }
#ifndef _WIN32
    std::locale::global(std::locale(name));
#endif
    ok_ = true;
  }
  ~ScopedLocale() {
    std::setlocale(LC_ALL, oldC_.c_str());
    std::locale::global(oldCpp_);
  }
  ScopedLocale(const ScopedLocale &) = delete;
  ScopedLocale &operator=(const ScopedLocale &) = delete;

  // True when the locale really is active and uses a comma as decimal separator.
  bool active() const { return ok_ && std::localeconv()->decimal_point[0] == ','; }

private:
  std::string oldC_;
  std::locale oldCpp_;
  bool ok_ = false;
};

} // namespace kvtest
