/*
 * Tests a single cadence: the defaults of a new one, and how Initialize builds the source from a
 * name and a script and clears the last compile results. Also how Compile clears the dirty flag
 * and takes the NAME from the script, and what a failed compile leaves behind.
 */
#include "app/cadence/clsCadence.h"

#include <gtest/gtest.h>

namespace {

TEST(clsCadence, NewCadenceIsADirtyUnnamedSlotZero) {
  kv::clsCadence c;
  EXPECT_EQ(c.IDnum(), 0);
  EXPECT_EQ(c.Tag(), "0");
  EXPECT_EQ(c.Name(), "Cadence");
  EXPECT_EQ(c.Source(), "");
  EXPECT_TRUE(c.IsDirty());
}

TEST(clsCadence, InitializePutsTheNameLineFirstAndClearsTheLastResult) {
  kv::clsCadence c;
  c.Initialize(1, "Bad", "Loop");
  // The failed result of "Name Bad\r\nLoop" is kept until the next Initialize clears it.
  EXPECT_FALSE(c.Compile());
  EXPECT_EQ(c.ErrorMsg(), "One or more loops are not closed by a 'LoopEnd' command.");
  EXPECT_EQ(c.SequencerText(), "#6(5,-1):");
  c.Initialize(7, "Short Ring", "ON 400 OFF");
  EXPECT_EQ(c.IDnum(), 7);
  EXPECT_EQ(c.Tag(), "7");
  EXPECT_EQ(c.Name(), "Short Ring");
  EXPECT_EQ(c.Source(), "Name Short Ring\r\nON 400 OFF");
  EXPECT_EQ(c.ErrorMsg(), "");
  EXPECT_EQ(c.ErrorPos(), 0);
  EXPECT_EQ(c.SequencerText(), "");
  EXPECT_TRUE(c.IsDirty());
}

TEST(clsCadence, CompileCleansAndTakesTheScriptsName) {
  kv::clsCadence c;
  c.Initialize(2, "Old", "ON");
  c.SetSource("Name Renamed\r\nON 100 OFF");
  EXPECT_EQ(c.Name(), "Old"); // writing the script alone renames nothing
  ASSERT_TRUE(c.Compile());
  EXPECT_FALSE(c.IsDirty());
  EXPECT_EQ(c.Name(), "Renamed");
  EXPECT_EQ(c.SequencerText(), ">26=1:#6(9,100):>26=0:");

  c.SetSource("OFF");
  EXPECT_TRUE(c.IsDirty());
  ASSERT_TRUE(c.Compile());
  EXPECT_EQ(c.Name(), "Renamed"); // a script without NAME keeps the name

  // Naming the cadence directly does not make it dirty again.
  c.SetName("Manual");
  EXPECT_FALSE(c.IsDirty());
}

TEST(clsCadence, FailedCompileKeepsPartialTextAndStaysDirty) {
  kv::clsCadence c;
  c.Initialize(3, "X", "ON\r\nF=x");
  EXPECT_FALSE(c.Compile());
  EXPECT_TRUE(c.IsDirty());
  EXPECT_EQ(c.ErrorMsg(), "No value specified.");
  EXPECT_EQ(c.SequencerText(), ">26=1:>21=");
  // Positions count from 1 over the whole source, NAME line included: "Name X\r\n" is 8 characters
  // and "ON\r\n" is 4 more, so F, = and x are at 13, 14 and 15.
  EXPECT_EQ(c.ErrorPos(), 15); // the "x"
  EXPECT_EQ(c.Name(), "X");
}

} // namespace
