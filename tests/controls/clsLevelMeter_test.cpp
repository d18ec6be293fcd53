/*
 * Tests clsLevelMeter columns and clsMinMaxDisp labels: change reports routed through a
 * collection, display positions and removal, batch level updates, and saving to and loading from a
 * PropertyStore. The fixture puts one column into a collection whose MemberChanged callback
 * records every reported name, so each test clears the record after its setup and compares the
 * exact sequence that follows. The store tests check which keys are written, that reading and then
 * writing again gives the same key names, and that out-of-range stored values are replaced.
 */
#include "controls/levelmeter/clsLevelMeter.h"
#include "controls/levelmeter/clsMinMaxDisp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kv;

namespace {

// A column inside a collection, with every report it makes recorded.
struct ColumnFixture : ::testing::Test {
  void SetUp() override {
    // The name is copied into a std::string, so the record does not depend on how long the viewed
    // text lives.
    columns.MemberChanged = [this](kvCollectionItem &, std::string_view name) { reports.emplace_back(name); };
    columns.Add(column);
  }
  cls_kvCollection columns;
  std::shared_ptr<clsLevelMeter> column = std::make_shared<clsLevelMeter>();
  std::vector<std::string> reports;
};

} // namespace

TEST_F(ColumnFixture, DisplayChangesArriveWithTheirPrefixOnlyWhenTheyChange) {
  auto d = column->AddLevelDisplay("BarGraph");
  reports.clear();
  d->setLevel(3);
  d->setLevel(3);
  d->setColour_Level1(kvRGB(1, 2, 3));
  d->setColour_Level2(kvRGB(1, 2, 3));
  d->setFixedGradient(true);
  d->setStyle("  PEAKLINE ");
  d->setStyle("Bar");
  d->setWidthPercent(0);
  d->setWidthPercent(150);
  d->setOffsetPercent(150);
  d->setWidthPercent(100);
  column->setWidth(0);
  column->setWidth(80);
  // Each real change gives one report, with the display's "clsLevelDisp." prefix. The repeated
  // level, the rejected "Bar" style, widths 0 and 150 and offset 150 give none. FixedGradient
  // gives none either. Column Width is reported without a prefix, and setWidth(0) is ignored.
  EXPECT_EQ(reports, (std::vector<std::string>{"clsLevelDisp.Level", "clsLevelDisp.Colour_Bar1",
                                               "clsLevelDisp.Colour_Bar2", "clsLevelDisp.Style",
                                               "clsLevelDisp.WidthPercent", "Width"}));
  // The style name is matched without regard to case or surrounding spaces and stored in canonical
  // form.
  EXPECT_EQ(d->Style(), "PeakLine");
  EXPECT_TRUE(d->FixedGradient());
  EXPECT_FLOAT_EQ(d->WidthPercent(), 100);
  EXPECT_FLOAT_EQ(d->OffsetPercent(), 0);
  EXPECT_EQ(column->Width(), 80);
}

TEST_F(ColumnFixture, UpdateLevelsReportsPaintOnce) {
  for (int i = 0; i < 3; ++i) {
    column->AddLevelDisplay("BarGraph");
  }
  reports.clear();
  // Element 0 is not used; the fourth value has no display.
  column->UpdateLevels({99, 1, 2, 3, 4});
  // Three displays take values 1 to 3, yet the column sends only one Paint report for the whole
  // batch.
  EXPECT_EQ(reports, (std::vector<std::string>{"Paint"}));
  EXPECT_EQ(column->LevelDisplay(1)->Level(), 1);
  EXPECT_EQ(column->LevelDisplay(3)->Level(), 3);
  // An empty list leaves every level as it was.
  column->UpdateLevels({});
  EXPECT_EQ(column->LevelDisplay(1)->Level(), 1);
}

TEST_F(ColumnFixture, DisplaysKeepTheirPositions) {
  auto a = column->AddLevelDisplay("BarGraph");
  auto b = column->AddLevelDisplay("PeakLine");
  // Inserting at 0 gives the new display position 1 and shifts the others up by one.
  auto c = column->InsertLevelDisplay("peakline", 0);
  EXPECT_EQ(c->index(), 1);
  EXPECT_EQ(a->index(), 2);
  EXPECT_EQ(b->index(), 3);
  EXPECT_EQ(column->LevelDisplay(1)->Style(), "PeakLine");
  EXPECT_TRUE(column->RemoveLevelDisplay(2));
  // After position 2 is removed only two displays remain, so position 3 fails.
  EXPECT_FALSE(column->RemoveLevelDisplay(3));
  EXPECT_EQ(b->index(), 2);
  reports.clear();
  a->setLevel(7); // removed: no longer reports
  EXPECT_TRUE(reports.empty());
  // Positions start at 1, so 0 finds nothing.
  EXPECT_EQ(column->LevelDisplay(0), nullptr);
  column->Clear();
  EXPECT_EQ(column->NumLevelDisplays(), 0);
}

TEST(LevelMeterStore, ColumnAndDisplayKeys) {
  clsLevelMeter column;
  auto d = column.AddLevelDisplay("PeakLine");
  d->setLevel(-12.5);
  column.setWidth(70);
  PropertyStore store;
  column.writeProperties(store, "LevelMtr1:");
  // Lookups use lower-case keys, so names appear to match without regard to case. Styles are
  // stored as integers, with PeakLine as 1.
  EXPECT_EQ(store.ReadInt("levelmtr1:leveldisp1::style", 0), 1);
  EXPECT_EQ(store.ReadInt("levelmtr1:width", 60), 70);
  EXPECT_EQ(store.ReadInt("levelmtr1:numlevels", 0), 1);
  EXPECT_DOUBLE_EQ(store.ReadDouble("levelmtr1:leveldisp1::level", 0), -12.5);
  // A new display differs from the stored defaults in gradient, border and text.
  EXPECT_EQ(store.ReadInt("levelmtr1:leveldisp1::gradient", 2), 1);
  EXPECT_EQ(store.ReadInt("levelmtr1:leveldisp1::borderwidth", 0), 1);
  EXPECT_TRUE(store.ReadBool("levelmtr1:leveldisp1::showlevel", false));
  EXPECT_FALSE(store.Contains("levelmtr1:leveldisp1::visible")); // default not written
  EXPECT_FALSE(store.Contains("levelmtr1:Colour_Background1"));

  clsLevelMeter back;
  back.readProperties(store, "LevelMtr1:");
  PropertyStore again;
  back.writeProperties(again, "LevelMtr1:");
  // Reading the store and writing it again produces exactly the same set of names.
  EXPECT_EQ(again.Names(), store.Names());
  EXPECT_EQ(back.LevelDisplay(1)->Style(), "PeakLine");
  EXPECT_TRUE(back.LevelDisplay(1)->ShowLevel());

  // Damaged stored values fall back to the defaults.
  PropertyStore bad;
  bad.WritePropertyAlways("P:Width", std::int64_t{-5});
  bad.WritePropertyAlways("P:NumLevels", std::int64_t{2000000000});
  bad.WritePropertyAlways("P:LevelDisp1::WidthPercent", 400.0);
  clsLevelMeter damaged;
  damaged.readProperties(bad, "P:");
  EXPECT_EQ(damaged.Width(), 60);
  // A stored count above the limit is capped, not obeyed.
  EXPECT_EQ(damaged.NumLevelDisplays(), clsLevelMeter::kMaxStoredDisplays);
  EXPECT_FLOAT_EQ(damaged.LevelDisplay(1)->WidthPercent(), 50);
}

TEST(MinMaxLabel, TextFollowsTheLinkAndTheFormat) {
  clsMinMaxDisp label;
  label.setLevel(1.234);
  label.setSuffix(" V");
  EXPECT_EQ(label.DisplayText(), "1.23 V");
  // The optional argument sets the decimal separator.
  EXPECT_EQ(label.DisplayText(','), "1,23 V");
  auto display = std::make_shared<clsLevelDisp>();
  display->setLevel(-7);
  label.setLevelLink(display);
  // While linked, Level reports the linked display's value.
  EXPECT_EQ(label.Level(), -7);
  label.setLevelFormat("");
  EXPECT_EQ(label.DisplayText(), " V");

  PropertyStore store;
  label.setLevelLink(nullptr);
  label.writeProperties(store, "MinMax1:");
  // Created with a lighter background than the stored default, so it is written.
  EXPECT_EQ(store.ReadColour("minmax1:colour_background", 0), kvRGB(250, 250, 255));
  EXPECT_EQ(store.ReadString("minmax1:format", "x"), "");
  EXPECT_EQ(store.ReadString("minmax1:suffix", ""), " V");
  clsMinMaxDisp back;
  back.readProperties(store, "MinMax1:");
  EXPECT_EQ(back.DisplayText(), " V");
  EXPECT_DOUBLE_EQ(back.Level(), 1.234);
}
