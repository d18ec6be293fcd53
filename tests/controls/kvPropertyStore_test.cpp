/*
 * Checks kv::PropertyStore. A WriteProperty whose value equals its default stores nothing and
 * removes any earlier entry. Names match without regard to case. Typed reads either convert the
 * stored value or return the fallback they were given when conversion fails.
 */
#include "controls/common/kvPropertyStore.h"

#include <gtest/gtest.h>

using kv::FontSpec;
using kv::PropertyStore;

TEST(PropertyStore, DefaultsAreNotWrittenAndReadBack) {
  PropertyStore store;
  store.WriteProperty("Width", std::int64_t{60}, std::int64_t{60});
  store.WriteProperty("ValueMax", 10.0, std::int64_t{10}); // 10.0 equals the whole default
  store.WriteProperty("LogScale", false, false);
  store.WriteProperty("ScaleFmt", std::string("0.0"), std::string("0.0"));
  // None of the four writes differs from its default, so the store stays empty while reads still
  // return the defaults passed in.
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_EQ(store.ReadInt("Width", 60), 60);
  EXPECT_EQ(store.ReadString("ScaleFmt", "0.0"), "0.0");

  store.WriteProperty("Width", std::int64_t{80}, std::int64_t{60});
  EXPECT_EQ(store.Count(), 1u);
  EXPECT_EQ(store.ReadInt("Width", 60), 80);
  // Writing the default again drops the stored value.
  store.WriteProperty("Width", std::int64_t{60}, std::int64_t{60});
  EXPECT_FALSE(store.Contains("Width"));
}

TEST(PropertyStore, NamesIgnoreCase) {
  PropertyStore store;
  store.WriteProperty("LevelMtr1:LevelDisp1::Style", std::int64_t{1}, std::int64_t{0});
  EXPECT_TRUE(store.Contains("levelmtr1:leveldisp1::style"));
  EXPECT_EQ(store.ReadInt("LEVELMTR1:LEVELDISP1::STYLE", 0), 1);
  // Writing again under another casing replaces the one entry instead of adding a second, so Count
  // stays 1.
  store.WriteProperty("levelmtr1:leveldisp1::style", std::int64_t{0}, std::int64_t{1});
  EXPECT_EQ(store.Count(), 1u);
  EXPECT_EQ(store.ReadInt("LevelMtr1:LevelDisp1::Style", 5), 0);
}

TEST(PropertyStore, TypedReadsConvertOrFallBack) {
  PropertyStore store;
  store.WritePropertyAlways("d", 2.6);
  store.WritePropertyAlways("text", std::string("12.5"));
  store.WritePropertyAlways("word", std::string("abc"));
  store.WritePropertyAlways("flag", std::string("True"));
  store.WritePropertyAlways("huge", 1e300);
  store.WritePropertyAlways("syscol", std::int64_t{-2147483643}); // 0x80000005 as a signed value
  store.WritePropertyAlways("font", FontSpec{"Arial", 10, true});
  // Reading 2.6 as an integer rounds it to 3. 1e300 is beyond the integer range, so the fallback 4
  // comes back. A double read as a string or as a font also yields the fallback.
  EXPECT_EQ(store.ReadInt("d", 0), 3);
  EXPECT_DOUBLE_EQ(store.ReadDouble("text", 0), 12.5);
  EXPECT_DOUBLE_EQ(store.ReadDouble("word", 7), 7);
  EXPECT_TRUE(store.ReadBool("flag", false));
  EXPECT_EQ(store.ReadInt("huge", 4), 4);
  EXPECT_EQ(store.ReadColour("syscol", 0), 0x80000005u);
  EXPECT_EQ(store.ReadString("d", "none"), "none");
  EXPECT_EQ(store.ReadFont("font", {}), (FontSpec{"Arial", 10, true}));
  EXPECT_EQ(store.ReadFont("d", FontSpec{}), FontSpec{});
}
