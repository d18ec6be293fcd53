/*
 * Tests kvLevelMeter as a shown 150 x 300 widget, observed through its painted Frame, its
 * FramesPainted count and its PropertyChanged and LevelMeterChanged signals. The default geometry
 * puts the scale on rows 20..280 with the first column starting at x 40. Many tests turn
 * AutoUpdate off while changing several values, then on again, so that exactly one layout and
 * paint happens before pixels are checked. The tests cover defaults and layout, setter
 * corrections, batching, bulk level updates, clearing, persistence, tick, bar and label geometry,
 * and degenerate scales and sizes.
 */
#include "controls/levelmeter/kvLevelMeter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

using namespace kv;

namespace {

// A shown 150 x 300 meter with the default scale (-60..10, rows 20..280).
struct Meter : ::testing::Test {
  void SetUp() override {
    // Each test gets its own meter, so changes never carry over between tests.
    meter = std::make_unique<kvLevelMeter>();
    meter->resize(150, 300);
    meter->show();
  }
  // Reads from the control's most recently painted frame, as ARGB.
  QRgb pixel(int x, int y) const { return meter->Frame().pixel(x, y); }
  std::unique_ptr<kvLevelMeter> meter;
};

// Opaque alpha plus 0x64 (100) in each channel.
constexpr QRgb kTick = 0xFF646464; // Colour_Scale RGB(100,100,100)

} // namespace

TEST_F(Meter, NewControlHasOneColumnWithOneBar) {
  EXPECT_EQ(meter->NumLevelMeters(), 1);
  ASSERT_NE(meter->LevelMeter(1), nullptr);
  EXPECT_EQ(meter->LevelMeter(1)->NumLevelDisplays(), 1);
  EXPECT_EQ(meter->LevelMeter(1)->LevelDisplay(1)->Style(), "BarGraph");
  EXPECT_EQ(meter->LevelMeter(2), nullptr);
  EXPECT_EQ(meter->MinMax_Count(), 0);
  // The left edge 40 is the scale margin and the top 20 is the top margin. The right edge 101 is
  // 40 + 60 + 1, so the 60-wide column spans x 40..100 inclusive, 61 pixels. The bottom 281 is 300
  // − 20 + 1, one past row 280.
  EXPECT_EQ(meter->Layout().columns[0], (PixelRect{40, 20, 101, 281}));
  EXPECT_EQ(meter->LevelMeter(1)->Left(), 40);
  EXPECT_EQ(meter->LevelMeter(1)->Right(), 101);
}

TEST_F(Meter, SettersCorrectBadValues) {
  // Corrections differ: ScaleMargin, ArrowScale and UnitMargin clamp to 0, while TopBottomMargin,
  // MajorDivision and column Width fall back to their defaults of 20, 10 and 60.
  meter->setScaleMargin(-5);
  EXPECT_EQ(meter->ScaleMargin(), 0);
  meter->setTopBottomMargin(-1);
  EXPECT_EQ(meter->TopBottomMargin(), 20);
  meter->setMajorDivision(-3);
  EXPECT_EQ(meter->MajorDivision(), 10);
  meter->setArrowScale(-1);
  EXPECT_EQ(meter->ArrowScale(), 0);
  meter->setUnitMargin(-2);
  EXPECT_EQ(meter->UnitMargin(), 0);
  meter->LevelMeter(1)->setWidth(-4);
  EXPECT_EQ(meter->LevelMeter(1)->Width(), 60);
}

TEST_F(Meter, LevelChangesWithoutAutoUpdateCostNoRepaint) {
  QSignalSpy updates(meter.get(), &kvLevelMeter::PropertyChanged);
  meter->MinMax_Add();
  meter->MinMax_Add();
  const auto before = meter->FramesPainted();
  // While AutoUpdate is off, level, label and scale changes neither paint nor emit
  // PropertyChanged.
  meter->setAutoUpdate(false);
  meter->LevelMeter(1)->LevelDisplay(1)->setLevel(-10);
  // Row 0 and element 0 of each row are unused, because columns and bars are 1-based; {0, -20}
  // sets bar 1 of column 1 to -20.
  EXPECT_TRUE(meter->UpdateAllLevels({{}, {0, -20}}));
  // Also 1-based: label 1 gets -30 and label 2 gets -5.
  meter->UpdateMinMaxDisplays({0, -30, -5});
  meter->setScaleMax(20);
  EXPECT_EQ(meter->FramesPainted(), before);
  EXPECT_EQ(updates.count(), 0);
  // Re-enabling flushes all pending changes at once: one frame and one "update" signal.
  meter->setAutoUpdate(true); // one layout and one paint
  EXPECT_EQ(meter->FramesPainted(), before + 1);
  ASSERT_EQ(updates.count(), 1);
  EXPECT_EQ(updates.at(0).at(0).toString(), "update");
  EXPECT_EQ(meter->MinMax(2)->Level(), -5);
  EXPECT_EQ(meter->LevelMeter(1)->LevelDisplay(1)->Level(), -20);
}

TEST_F(Meter, UpdateAllLevelsPaintsOnceAndReportsMissingElements) {
  meter->LevelMeter(1)->AddLevelDisplay("PeakLine");
  meter->Add()->AddLevelDisplay("BarGraph");
  QSignalSpy reports(meter.get(), &kvLevelMeter::LevelMeterChanged);
  const auto before = meter->FramesPainted();
  // Row 1 sets column 1's two bars to -1 and -2, and row 2 starts column 2 at -3. All rows are
  // applied before a single paint.
  EXPECT_TRUE(meter->UpdateAllLevels({{}, {0, -1, -2}, {0, -3, 0}}));
  EXPECT_EQ(meter->FramesPainted(), before + 1);
  EXPECT_EQ(meter->LevelMeter(2)->LevelDisplay(1)->Level(), -3);
  // Each changed display reports its level, prefixed by the column.
  ASSERT_EQ(reports.count(), 3);
  // Each report carries the column number first, then the changed property's name.
  EXPECT_EQ(reports.at(0).at(0).toInt(), 1);
  EXPECT_EQ(reports.at(0).at(1).toString(), "clsLevelDisp.Level");

  // A short row: the element cannot be read, the rest is kept and it still paints.
  EXPECT_FALSE(meter->UpdateAllLevels({{}, {0, -5}, {0, -6, 0}}));
  EXPECT_EQ(meter->LevelMeter(1)->LevelDisplay(1)->Level(), -5);
  EXPECT_EQ(meter->FramesPainted(), before + 2);

  reports.clear();
  // Updating one column directly reports a single "Paint" in place of per-bar level reports.
  meter->LevelMeter(1)->UpdateLevels({0, 1, 2});
  ASSERT_EQ(reports.count(), 1);
  EXPECT_EQ(reports.at(0).at(1).toString(), "Paint");
}

TEST_F(Meter, ClearRemovesColumnsAndLabels) {
  auto label = meter->MinMax_Add();
  // The label is linked to a bar, so that Clear can be seen releasing the link.
  label->setLevelLink(meter->LevelMeter(1)->LevelDisplay(1));
  meter->MinMax_Add();
  EXPECT_TRUE(meter->MinMax_Remove(2));
  // After the first removal only one label is left, so index 2 no longer exists.
  EXPECT_FALSE(meter->MinMax_Remove(2));
  EXPECT_EQ(meter->MinMax_Count(), 1);
  meter->Clear();
  EXPECT_EQ(meter->NumLevelMeters(), 0);
  EXPECT_EQ(meter->MinMax_Count(), 0);
  EXPECT_EQ(label->LevelLink(), nullptr); // released although the caller still holds it
  // After Clear there are no columns, so removing column 1 fails.
  EXPECT_FALSE(meter->Remove(1));
}

TEST_F(Meter, PersistenceRoundTrip) {
  meter->setScaleMin(-300);
  meter->setScaleMax(300);
  meter->setMajorDivision(100);
  meter->setUnits("V(dc)");
  meter->setScaleFormat("0");
  meter->setColour_Background(kvRGB(255, 255, 255));
  meter->setShowScaleOn(ekv_scale_left);
  meter->setArrowScale(0.6);
  meter->LevelMeter(1)->setWidth(40);
  meter->LevelMeter(1)->LevelDisplay(1)->setDrawnFromZero(true);
  meter->LevelMeter(1)->AddLevelDisplay("PeakLine")->setLevel(120);
  meter->Add()->setColour_Background1(kvRGB(1, 2, 3));
  auto label = meter->MinMax_Add();
  label->setSuffix(" V");
  label->setLevelFormat("0.0");
  label->setLevel(-12);
  meter->MinMax_Add()->setVisible(false);

  PropertyStore store;
  meter->writeProperties(store);
  EXPECT_EQ(store.ReadString("mUnits", ""), "V(dc)");
  // The key is written as ValueMin yet read back as valuemin, so the store looks names up without
  // regard to letter case.
  EXPECT_EQ(store.ReadDouble("valuemin", 0), -300);
  EXPECT_EQ(store.ReadInt("NumLevelMeters", 0), 2);
  // A PeakLine bar is stored as style 1.
  EXPECT_EQ(store.ReadInt("levelmtr1:leveldisp2::style", 0), 1);
  EXPECT_EQ(store.ReadString("minmax1:format", ""), "0.0");
  // LogScale is still at its default of false, so it is not written.
  EXPECT_FALSE(store.Contains("LogScale"));

  kvLevelMeter copy;
  copy.readProperties(store);
  PropertyStore again;
  copy.writeProperties(again);
  // Reading the store into a new control and writing that control again must give the same names
  // and, below, the same values.
  ASSERT_EQ(again.Names(), store.Names());
  for (const auto &name : store.Names()) {
    EXPECT_TRUE(samePropertyValue(again.ReadProperty(name, {}), store.ReadProperty(name, {}))) << name;
  }
  // The label's text is its level in format 0.0 followed by the suffix: -12 becomes "-12.0 V".
  EXPECT_EQ(copy.MinMax(1)->DisplayText(), "-12.0 V");
  EXPECT_FALSE(copy.MinMax(2)->Visible());
  EXPECT_DOUBLE_EQ(copy.LevelMeter(1)->LevelDisplay(2)->Level(), 120);

  // The count of labels is always written, even when it is 0.
  kvLevelMeter fresh;
  // Clear removes even the default column, so only the always-written label count remains.
  fresh.Clear();
  PropertyStore empty;
  fresh.writeProperties(empty);
  EXPECT_EQ(empty.Names(), (std::vector<std::string>{"NumMinMax"}));
}

TEST_F(Meter, TicksSitOnTheirRows) {
  // Scale rows 20..280 (H = 260), 10 at row 20, 0 at row 57, -60 at row 280.
  const int y0 = meter->ValueToY(0);
  // The scale spans 70 units over 260 rows, so 0 lies (10 − 0) / 70 × 260 ≈ 37.1 rows below row
  // 20, which rounds to row 57.
  EXPECT_EQ(y0, 57);
  // A major tick of length 6 spans x 34..46 around the column edge at 40, that is 2 × 6 + 1
  // pixels; one pixel further on either side is clear.
  EXPECT_EQ(pixel(40 - 6, y0), kTick);
  EXPECT_EQ(pixel(40 + 6, y0), kTick);
  EXPECT_NE(pixel(40 - 7, y0), kTick);
  EXPECT_NE(pixel(40 + 7, y0), kTick);
  // Ticks are drawn at the column's right edge, x 100, as well as at its left edge.
  EXPECT_EQ(pixel(100 + 6, y0), kTick); // on the column's right boundary
  EXPECT_EQ(pixel(100 - 6, y0), kTick);
  // A minor tick (2.5 below 0) is 2 * 2 + 1 pixels long.
  const int minor = meter->ValueToY(-2.5);
  // The minor length of 2 covers x 38..42 at that row.
  EXPECT_EQ(pixel(40 + 2, minor), kTick);
  EXPECT_NE(pixel(40 + 3, minor), kTick);
  // No major ticks with a negative length; the labels stay where they were.
  meter->setMajorTickLength(-6);
  // With a negative major length, no tick pixels remain at either end of the row.
  EXPECT_NE(pixel(40 - 6, y0), kTick);
  EXPECT_NE(pixel(40 + 6, y0), kTick);
}

TEST_F(Meter, BarRunsFromZeroToItsLevel) {
  auto bar = meter->LevelMeter(1)->LevelDisplay(1);
  meter->setAutoUpdate(false);
  bar->setColour_Level1(kvRGB(255, 0, 0));
  bar->setColour_Level2(kvRGB(255, 0, 0));
  bar->setBorderWidth(0);
  bar->setShowLevel(false);
  bar->setDrawnFromZero(true);
  // Drawn from zero, the bar fills from row 57 (value 0) down to one row before ValueToY(-20),
  // about 57 + 20 / 70 × 260 ≈ 131, so the lower end is exclusive.
  bar->setLevel(-20);
  meter->setAutoUpdate(true);
  const int top = meter->ValueToY(0);
  const int bottom = meter->ValueToY(-20);
  const QRgb red = 0xFFFF0000;
  EXPECT_EQ(pixel(70, top), red);
  EXPECT_EQ(pixel(70, bottom - 1), red);
  EXPECT_NE(pixel(70, top - 1), red);
  EXPECT_NE(pixel(70, bottom), red);
  // 50 % of the 61-pixel column, centred: columns 56 to 85.
  EXPECT_EQ(pixel(56, top + 5), red);
  EXPECT_EQ(pixel(85, top + 5), red);
  EXPECT_NE(pixel(55, top + 5), red);
  EXPECT_NE(pixel(86, top + 5), red);
}

TEST_F(Meter, LabelNearTheTopMovesToRowOne) {
  meter->setAutoUpdate(false);
  meter->setTopBottomMargin(2);
  auto label = meter->MinMax_Add();
  label->setLevel(10); // points at row 2, its box would start above row 1
  label->setColour_Border(kvRGB(0, 0, 255));
  meter->setAutoUpdate(true);
  // The label's box is moved down to row 1, so its top border lands on row 1 and row 0 stays
  // clear.
  EXPECT_EQ(label->rect.top, 1);
  const int x = label->rect.left + 1;
  EXPECT_EQ(pixel(x, 1), 0xFF0000FF);
  EXPECT_NE(pixel(x, 0), 0xFF0000FF);
}

TEST_F(Meter, OutOfRangeLabelGetsAnArrowAndTheBackgroundIsSeeThrough) {
  meter->resize(250, 300); // room for the label and its arrow
  meter->setAutoUpdate(false);
  auto label = meter->MinMax_Add();
  // 1000 is far above the scale maximum of 10, so the label cannot point at a row and gets an
  // arrow instead.
  label->setLevel(1000);
  label->setColour_Border(kvRGB(0, 0, 255));
  meter->setAutoUpdate(true);
  // The arrow right of the label, its border in the label's colour.
  const PixelRect r = label->rect;
  const int mid = (r.top + r.bottom) / 2;
  bool arrowFound = false;
  // Searches a band to the right of the label, as wide as its height plus 2, and clipped to the
  // widget, for any border-coloured pixel.
  for (int x = r.right; x < r.right + (r.bottom - r.top) + 2 && x < meter->width(); ++x) {
    for (int y = r.top - 2; y <= r.bottom + 2; ++y) {
      arrowFound = arrowFound || pixel(x, y) == 0xFF0000FF;
    }
  }
  EXPECT_TRUE(arrowFound);
  EXPECT_NE(pixel(r.left - 5, mid), 0xFF0000FF); // no leader line
  // Background pixels are transparent, or magenta when the control is opaque.
  EXPECT_EQ(qAlpha(pixel(2, 2)), 0);
  meter->setTransparentBackground(false);
  // When opaque, the background shows its default colour RGB(255, 0, 255).
  EXPECT_EQ(pixel(2, 2), 0xFFFF00FF);
}

TEST_F(Meter, ScalesWithoutRangeDrawColumnsOnly) {
  meter->setScaleMax(-60); // equal to ScaleMin
  // With no range, ValueToY returns -1, meaning there are no scale rows.
  EXPECT_EQ(meter->ValueToY(0), -1);
  // Row 57 would hold the 0 tick and row 100 holds none, so equal pixels mean no tick is drawn.
  EXPECT_EQ(pixel(40 - 6, 57), pixel(40 - 6, 100)); // no ticks anywhere
  // A red channel of 0 at the column's left edge is the black column outline.
  EXPECT_EQ(qRed(pixel(40, 150)), 0);               // the column outline is drawn
  // A log scale cannot start at -60, so there is still no scale; with a positive minimum of 0.001,
  // value 1 maps below the top margin row 20.
  meter->setLogScale(true);                         // negative minimum: no scale, no hang
  meter->setScaleMax(1000);
  EXPECT_EQ(meter->ValueToY(1), -1);
  meter->setScaleMin(0.001);
  EXPECT_GT(meter->ValueToY(1), 20);
}

TEST_F(Meter, TinyAndEmptySizesPaintWithoutAScale) {
  meter->MinMax_Add()->setLevel(-10);
  // At height 30 the two 20-row margins leave no scale rows, yet a frame is still painted with a
  // label present.
  meter->resize(150, 30); // margins leave no scale rows
  EXPECT_EQ(meter->ValueToY(0), -1);
  EXPECT_FALSE(meter->Frame().isNull());
  meter->resize(0, 0);
  // A 0 x 0 control has an empty frame.
  EXPECT_TRUE(meter->Frame().isNull());
  meter->resize(150, 300);
  // Restoring the size restores both the scale geometry and a full-size frame.
  EXPECT_EQ(meter->ValueToY(0), 57);
  EXPECT_EQ(meter->Frame().size(), QSize(150, 300));
}
