// The product identifier's one written form.
#include "app/registers/ProductIdentifier.h"

#include <gtest/gtest.h>

namespace {

// Values print as their 32-bit pattern in upper-case hex, so -1 gives eight F digits, decimal 5220
// gives 1464, and leading zeros are dropped.
TEST(ProductIdentifierText, IsUpperCaseHexadecimalOfTheThirtyTwoBitsWithoutLeadingZeros) {
  const struct {
    std::int32_t value;
    const char *text;
  } cases[] = {
      {5220, "1464"},      {0x5220, "5220"},    {0, "0"},
      {0xABC, "ABC"},      {-1, "FFFFFFFF"},    {0x7FFFFFFF, "7FFFFFFF"},
      {0x0000BEEF, "BEEF"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(kv::ProductIdentifierText(c.value), c.text) << c.value;
  }
}

} // namespace
