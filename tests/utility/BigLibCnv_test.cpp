/*
 * These tests show how cls_BigLib::Cnv_Dbl turns each kind of value into a double. Failed text
 * conversions give 0 and, only when the third argument asks, are logged to the memory log that
 * Doh_Get returns.
 */
#include "app/utility/cls_BigLib.h"
#include "support/ScopedLocale.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

namespace {

using kv::cls_BigLib;

// True gives -1 and false gives 0. An empty variant gives 0 without logging.
TEST(CnvDbl, KindsConvertDirectly) {
  cls_BigLib lib;
  EXPECT_EQ(lib.Cnv_Dbl(2.5), 2.5);
  EXPECT_EQ(lib.Cnv_Dbl(7), 7);
  EXPECT_EQ(lib.Cnv_Dbl(std::int64_t{-3}), -3);
  EXPECT_EQ(lib.Cnv_Dbl(true), -1);
  EXPECT_EQ(lib.Cnv_Dbl(false), 0);
  EXPECT_EQ(lib.Cnv_Dbl(std::monostate{}, false, true), 0);
  EXPECT_EQ(lib.Cnv_Dbl("12.5"), 12.5); // a literal is text, not a boolean
  EXPECT_EQ(lib.Doh_Get(), "");
}

TEST(CnvDbl, TextByLocaleOrLeadingNumberAndLogsFailures) {
  kvtest::ScopedLocale de;
  ASSERT_TRUE(de.active());
  cls_BigLib lib;
  EXPECT_EQ(lib.Cnv_Dbl(std::string("1,5")), 1.5);
  EXPECT_EQ(lib.Cnv_Dbl(std::string("1.5 V"), true), 1.5);
  EXPECT_EQ(lib.Cnv_Dbl(std::string("1.5 V")), 0);
  EXPECT_EQ(lib.Doh_Get(), ""); // no logging unless asked
  EXPECT_EQ(lib.Cnv_Dbl(std::string("n/a"), false, true), 0);
  EXPECT_EQ(lib.Cnv_Dbl(std::string("1e999"), true, true), 0);
  const std::string log = lib.Doh_Get();
  // The descriptions are the system's, in the process locale's language.
  const std::string invalid = std::generic_category().message(EINVAL);
  const std::string range = std::generic_category().message(ERANGE);
  EXPECT_NE(log.find("        Error:  cls_BigLib.Cnv_Dbl(Something=n/a):  " + invalid + " [22]"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Cnv_Dbl(Something=1e999):  " + range + " [34]"), std::string::npos) << log;
}

} // namespace
