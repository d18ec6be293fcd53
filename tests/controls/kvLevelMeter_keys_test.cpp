// Every stored key of the level meter, its columns, displays and labels, pinned
// one by one: a round trip alone would not notice a key misspelt the same way
// in writing and reading, nor a default that drifted on both sides.
#include "controls/common/cls_GDI.h"
#include "controls/levelmeter/kvLevelMeter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace kv;

namespace {

using Apply = std::function<void(kvLevelMeter &, const PropertyValue &)>;

// One row per stored key: its default, its value on a new control, a non-default value, and a
// setter that puts a value into the control.
struct KeyCase {
  std::string key;                         // as the application's form data spells it
  PropertyValue stored;                    // default: a value equal to it is not written
  std::optional<PropertyValue> atCreation; // what a new control writes, when not the default
  PropertyValue other;                     // a value the setter accepts that is not the default
  Apply apply;
  bool alone = true; // changing it touches no other key
};

std::int64_t rgb(int r, int g, int b) {
  return static_cast<std::int64_t>(kvRGB(r, g, b));
}
// The as* helpers unwrap the variant with std::get, so a row whose value holds a different
// alternative throws std::bad_variant_access instead of converting.
std::int32_t asInt(const PropertyValue &v) {
  return static_cast<std::int32_t>(std::get<std::int64_t>(v));
}
kvColour asColour(const PropertyValue &v) {
  return static_cast<kvColour>(std::get<std::int64_t>(v));
}
double asDouble(const PropertyValue &v) {
  return std::get<double>(v);
}
bool asBool(const PropertyValue &v) {
  return std::get<bool>(v);
}
std::string asText(const PropertyValue &v) {
  return std::get<std::string>(v);
}
QString asQText(const PropertyValue &v) {
  return QString::fromStdString(asText(v));
}

// These accessors dereference index 1 without checking, so they rely on newMeter having made one
// column, one bar and one label.
clsLevelMeter &column(kvLevelMeter &m) {
  return *m.LevelMeter(1);
}
clsLevelDisp &display(kvLevelMeter &m) {
  return *m.LevelMeter(1)->LevelDisplay(1);
}
clsMinMaxDisp &label(kvLevelMeter &m) {
  return *m.MinMax(1);
}

// A new control (one column holding one bar) with one min/max label, so that
// every kind of object has its keys in the store.
std::unique_ptr<kvLevelMeter> newMeter() {
  // A default-constructed control already holds one column with one bar; only the label has to be
  // added.
  auto meter = std::make_unique<kvLevelMeter>();
  meter->MinMax_Add();
  return meter;
}

// Writing into a fresh store leaves in it only the keys the control chooses to write.
PropertyStore written(const kvLevelMeter &meter) {
  PropertyStore store;
  meter.writeProperties(store);
  return store;
}

// Names whose presence or value differs between the two stores.
std::set<std::string> changedNames(const PropertyStore &a, const PropertyStore &b) {
  // Both stores' names are walked so that a key present on just one side is caught. A missing key
  // reads as the empty default {} and so compares unequal to any written value.
  std::set<std::string> names;
  for (const auto *s : {&a, &b}) {
    for (const auto &name : s->Names()) {
      if (!samePropertyValue(a.ReadProperty(name, {}), b.ReadProperty(name, {}))) {
        names.insert(name);
      }
    }
  }
  return names;
}

// Equality here is equivalence under PropertyNameLess rather than exact string equality, so a key
// matches under that ordering even when spelt differently.
bool sameName(const std::string &a, const std::string &b) {
  return !PropertyNameLess{}(a, b) && !PropertyNameLess{}(b, a);
}

std::vector<KeyCase> keyCases() {
  // A font differing from every font default in the table (Arial 8 and Arial 10), so each font row
  // writes when changed.
  const FontSpec otherFont{"DejaVu Sans", 9, true};
  // The rows run control, then column, then display, then label. Each setter is a generic lambda
  // over the meter and the stored variant.
  return {
      // The control.
      {"ValueMax", 10.0, {}, 20.0, [](auto &m, auto &v) { m.setScaleMax(asDouble(v)); }},
      {"ValueMin", -60.0, {}, -50.0, [](auto &m, auto &v) { m.setScaleMin(asDouble(v)); }},
      {"LogScale", false, {}, true, [](auto &m, auto &v) { m.setLogScale(asBool(v)); }},
      {"MajorDivision", 10.0, {}, 5.0, [](auto &m, auto &v) { m.setMajorDivision(asDouble(v)); }},
      {"NumMinorDivisions", 4, {}, 5, [](auto &m, auto &v) { m.setNumMinorDivisions(asInt(v)); }},
      {"MajorTickLength", 6, {}, 8, [](auto &m, auto &v) { m.setMajorTickLength(asInt(v)); }},
      {"MinorTickLength", 2, {}, 3, [](auto &m, auto &v) { m.setMinorTickLength(asInt(v)); }},
      {"ScaleFmt",
       std::string("0.0"),
       {},
       std::string("0"),
       [](auto &m, auto &v) { m.setScaleFormat(asQText(v)); }},
      {"ScaleFont",
       FontSpec{"Arial", 8},
       {},
       otherFont,
       [](auto &m, auto &v) { m.setScaleFont(cls_GDI::ToQFont(std::get<FontSpec>(v))); }},
      {"ShowScaleOn", 2, {}, 1, [](auto &m, auto &v) { m.setShowScaleOn(asInt(v)); }},
      {"ScaleLabelMargin", 40, {}, 30, [](auto &m, auto &v) { m.setScaleMargin(asInt(v)); }},
      {"TopBottomMargin", 20, {}, 10, [](auto &m, auto &v) { m.setTopBottomMargin(asInt(v)); }},
      {"mUnits", std::string(), {}, std::string("V(ac)"), [](auto &m, auto &v) { m.setUnits(asQText(v)); }},
      {"UnitMargin", 0, {}, 2, [](auto &m, auto &v) { m.setUnitMargin(asInt(v)); }},
      {"Colour_Background",
       rgb(255, 0, 255),
       {},
       rgb(255, 255, 255),
       [](auto &m, auto &v) { m.setColour_Background(asColour(v)); }},
      {"Colour_Mask",
       rgb(255, 255, 0),
       {},
       rgb(0, 255, 255),
       [](auto &m, auto &v) { m.setColour_Mask(asColour(v)); }},
      {"Colour_Scale",
       rgb(100, 100, 100),
       {},
       rgb(10, 20, 30),
       [](auto &m, auto &v) { m.setColour_Scale(asColour(v)); }},
      {"Colour_ScaleText",
       rgb(0, 0, 0),
       {},
       rgb(0, 0, 128),
       [](auto &m, auto &v) { m.setColour_ScaleText(asColour(v)); }},
      {"Colour_Border",
       rgb(0, 0, 0),
       {},
       rgb(128, 0, 0),
       [](auto &m, auto &v) { m.setColour_Border(asColour(v)); }},
      {"TransparentBackground",
       true,
       {},
       false,
       [](auto &m, auto &v) { m.setTransparentBackground(asBool(v)); }},
      {"MinMaxVisible", true, {}, false, [](auto &m, auto &v) { m.setMinMaxVisible(asBool(v)); }},
      {"MinMaxMargin", 30, {}, 25, [](auto &m, auto &v) { m.setMinMaxMargin(asInt(v)); }},
      {"MinMaxWidth", 5, {}, 40, [](auto &m, auto &v) { m.setMinMaxWidth(asInt(v)); }},
      {"MinMaxHeight", 0, {}, 12, [](auto &m, auto &v) { m.setMinMaxHeight(asInt(v)); }},
      {"MinMaxPivot", 1, {}, 2, [](auto &m, auto &v) { m.setMinMaxPivot(asInt(v)); }},
      {"ArrowScale", 1.0, {}, 0.5, [](auto &m, auto &v) { m.setArrowScale(asDouble(v)); }},
      {"NumLevelMeters", 0, 1, 2,
       [](auto &m, auto &v) {
         // The count is reached by appending columns or by removing the last one, whose 1-based
         // index equals the count. Setting 0 empties the control, and 2 then adds columns whose
         // own keys are also written, which is why the row is not alone.
         while (m.NumLevelMeters() < asInt(v)) {
           m.Add();
         }
         while (m.NumLevelMeters() > asInt(v)) {
           // Removing at NumLevelMeters always takes the highest column, so the loop ends when the
           // count matches.
           m.Remove(m.NumLevelMeters());
         }
       },
       false},

      // The column.
      {"levelmtr1:width", 60, {}, 45, [](auto &m, auto &v) { column(m).setWidth(asInt(v)); }},
      {"levelmtr1:colour_background1",
       rgb(180, 180, 180),
       {},
       rgb(1, 2, 3),
       [](auto &m, auto &v) { column(m).setColour_Background1(asColour(v)); }},
      {"levelmtr1:colour_background2",
       rgb(240, 240, 240),
       {},
       rgb(4, 5, 6),
       [](auto &m, auto &v) { column(m).setColour_Background2(asColour(v)); }},
      {"levelmtr1:gradient", 0, {}, 7, [](auto &m, auto &v) { column(m).setGradient(asInt(v)); }},
      {"levelmtr1:numlevels", 0, 1, 2,
       [](auto &m, auto &v) {
         // The same count logic applied to the bars of column 1; new bars are BarGraph, and their
         // keys change along with the count.
         while (column(m).NumLevelDisplays() < asInt(v)) {
           column(m).AddLevelDisplay("BarGraph");
         }
         while (column(m).NumLevelDisplays() > asInt(v)) {
           column(m).RemoveLevelDisplay(column(m).NumLevelDisplays());
         }
       },
       false},

      // The level display; a new display differs from the stored defaults in
      // Gradient, BorderWidth and ShowLevel, so those are written at once.
      {"levelmtr1:leveldisp1::style",
       0,
       {},
       1,
       [](auto &m, auto &v) { display(m).setStyle(asInt(v) == 1 ? "PeakLine" : "BarGraph"); }},
      {"levelmtr1:leveldisp1::level",
       0.0,
       {},
       -20.5,
       [](auto &m, auto &v) { display(m).setLevel(asDouble(v)); }},
      {"levelmtr1:leveldisp1::visible",
       true,
       {},
       false,
       [](auto &m, auto &v) { display(m).setVisible(asBool(v)); }},
      {"levelmtr1:leveldisp1::drawnfromzero",
       false,
       {},
       true,
       [](auto &m, auto &v) { display(m).setDrawnFromZero(asBool(v)); }},
      {"levelmtr1:leveldisp1::alignment",
       0,
       {},
       2,
       [](auto &m, auto &v) { display(m).setAlignment(asInt(v)); }},
      {"levelmtr1:leveldisp1::widthpercent",
       50.0,
       {},
       75.0,
       [](auto &m, auto &v) { display(m).setWidthPercent(static_cast<float>(asDouble(v))); }},
      {"levelmtr1:leveldisp1::widthpixels",
       -1,
       {},
       12,
       [](auto &m, auto &v) { display(m).setWidthPixels(static_cast<float>(asInt(v))); }},
      {"levelmtr1:leveldisp1::offsetpercent",
       0.0,
       {},
       -25.0,
       [](auto &m, auto &v) { display(m).setOffsetPercent(static_cast<float>(asDouble(v))); }},
      {"levelmtr1:leveldisp1::offsetpixels",
       0,
       {},
       3,
       [](auto &m, auto &v) { display(m).setOffsetPixels(asInt(v)); }},
      {"levelmtr1:leveldisp1::colour_level1",
       rgb(200, 255, 200),
       {},
       rgb(255, 200, 200),
       [](auto &m, auto &v) { display(m).setColour_Level1(asColour(v)); }},
      {"levelmtr1:leveldisp1::colour_level2",
       rgb(0, 255, 0),
       {},
       rgb(255, 0, 0),
       [](auto &m, auto &v) { display(m).setColour_Level2(asColour(v)); }},
      {"levelmtr1:leveldisp1::gradient", 2, 1, 6, [](auto &m, auto &v) { display(m).setGradient(asInt(v)); }},
      {"levelmtr1:leveldisp1::fixedgradient",
       false,
       {},
       true,
       [](auto &m, auto &v) { display(m).setFixedGradient(asBool(v)); }},
      {"levelmtr1:leveldisp1::borderwidth", 0, 1, 3,
       [](auto &m, auto &v) { display(m).setBorderWidth(asInt(v)); }},
      {"levelmtr1:leveldisp1::colour_border",
       rgb(150, 200, 150),
       {},
       rgb(9, 9, 9),
       [](auto &m, auto &v) { display(m).setColour_Border(asColour(v)); }},
      {"levelmtr1:leveldisp1::showlevel", false, true, true,
       [](auto &m, auto &v) { display(m).setShowLevel(asBool(v)); }},
      {"levelmtr1:leveldisp1::levelformat",
       std::string("0.0"),
       {},
       std::string("0.00"),
       [](auto &m, auto &v) { display(m).setLevelFormat(asText(v)); }},
      {"levelmtr1:leveldisp1::levelfont",
       FontSpec{"Arial", 8},
       {},
       otherFont,
       [](auto &m, auto &v) { display(m).LevelFont() = std::get<FontSpec>(v); }},
      {"levelmtr1:leveldisp1::colour_leveltext",
       rgb(0, 0, 0),
       {},
       rgb(0, 0, 255),
       [](auto &m, auto &v) { display(m).setColour_LevelText(asColour(v)); }},

      // The min/max label; a new label's background differs from its stored default.
      {"minmax1:level", 0.0, {}, 1.25, [](auto &m, auto &v) { label(m).setLevel(asDouble(v)); }},
      {"minmax1:format",
       std::string("0.00"),
       {},
       std::string("0.0"),
       [](auto &m, auto &v) { label(m).setLevelFormat(asText(v)); }},
      {"minmax1:suffix",
       std::string(),
       {},
       std::string(" mA"),
       [](auto &m, auto &v) { label(m).setSuffix(asText(v)); }},
      {"minmax1:font",
       FontSpec{"Arial", 10},
       {},
       otherFont,
       [](auto &m, auto &v) { label(m).Font() = std::get<FontSpec>(v); }},
      {"minmax1:colour_background", rgb(240, 240, 240), rgb(250, 250, 255), rgb(255, 255, 200),
       [](auto &m, auto &v) { label(m).setColour_Background(asColour(v)); }},
      {"minmax1:colour_border",
       rgb(0, 0, 0),
       {},
       rgb(0, 128, 0),
       [](auto &m, auto &v) { label(m).setColour_Border(asColour(v)); }},
      {"minmax1:colour_text",
       rgb(0, 0, 0),
       {},
       rgb(128, 128, 0),
       [](auto &m, auto &v) { label(m).setColour_Text(asColour(v)); }},
      {"minmax1:alignment", 0, {}, 1, [](auto &m, auto &v) { label(m).setAlignment(asInt(v)); }},
      {"minmax1:visible", true, {}, false, [](auto &m, auto &v) { label(m).setVisible(asBool(v)); }},
  };
}

} // namespace

TEST(LevelMeterStore, EveryKeyIsStoredUnderItsNameAndOnlyWhenNotItsDefault) {
  // Built once and shared by every row's creation check, because writing does not change the
  // meter.
  const PropertyStore fresh = written(*newMeter());
  for (const auto &c : keyCases()) {
    SCOPED_TRACE(c.key);
    // Without this guard, a row whose other value equals its default would pass the
    // written-at-other checks vacuously.
    ASSERT_FALSE(samePropertyValue(c.other, c.stored));

    // What a new control writes: nothing, unless its starting value is not the stored default.
    if (c.atCreation) {
      // For example, a new bar starts with gradient 1 while the stored default is 2, so the fresh
      // store holds 1 under that key.
      EXPECT_TRUE(samePropertyValue(fresh.ReadProperty(c.key, {}), *c.atCreation));
    } else {
      EXPECT_FALSE(fresh.Contains(c.key));
    }

    // At the stored default the key is not written; at another value it is
    // written under its own name, and no other value moves with it (a value
    // written under a second, misspelt name shows up here).
    auto meter = newMeter();
    // Setting the default explicitly first makes the baseline unwritten even for keys a new
    // control writes, such as the bar's gradient, which goes from 1 to 2.
    c.apply(*meter, c.stored);
    const PropertyStore atDefault = written(*meter);
    EXPECT_FALSE(atDefault.Contains(c.key));
    // Then the non-default value, on the same meter, so the two stores differ only by this
    // setter's effect.
    c.apply(*meter, c.other);
    const PropertyStore changed = written(*meter);
    EXPECT_TRUE(changed.Contains(c.key));
    EXPECT_TRUE(samePropertyValue(changed.ReadProperty(c.key, {}), c.other));
    // Only the two count rows are not alone; they add objects whose keys would also show as
    // changed.
    if (c.alone) {
      const auto names = changedNames(atDefault, changed);
      ASSERT_EQ(names.size(), 1u);
      // sameName rather than == matches the key under PropertyNameLess. The streamed name shows
      // which key moved when it is a different one.
      EXPECT_TRUE(sameName(*names.begin(), c.key)) << *names.begin();
    }
  }

  // The label count is written even at its default.
  EXPECT_EQ(fresh.ReadInt("NumMinMax", -1), 1);
}
