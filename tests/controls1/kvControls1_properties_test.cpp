// Stored properties of the simple controls: keys, defaults and round trips.
#include "controls1/kvMemberRoundTrip.h"

#include "controls/controls1/kvCheckBox.h"
#include "controls/controls1/kvCommandButton.h"
#include "controls/controls1/kvFrame.h"
#include "controls/controls1/kvHotTrack.h"
#include "controls/controls1/kvImage.h"
#include "controls/controls1/kvLabel.h"
#include "controls/controls1/kvRadioButton.h"

using namespace kv;
using kvtest::rgb;

// Runs the shared round-trip check on each of the seven simple controls, giving each a name so
// that the name-based caption default applies during the check.
TEST(Controls1Store, EveryStoredMemberSurvivesARoundTrip) {
  kvtest::expectRoundTrip<kvCommandButton>("butRG");
  kvtest::expectRoundTrip<kvCheckBox>("chkMeters");
  kvtest::expectRoundTrip<kvRadioButton>("optMode");
  kvtest::expectRoundTrip<kvLabel>("labState");
  kvtest::expectRoundTrip<kvFrame>("fraGenerator");
  kvtest::expectRoundTrip<kvHotTrack>("htkSetting");
  kvtest::expectRoundTrip<kvImage>("imgLineState");
}

// Each row gives the member name, the stored key and the default. Keys can differ from member
// names, as with PictureAlignment stored under PictureAlign and ImageListName under ImageList.
// Colours are packed by rgb with red in the low byte, while Colour_Background's expected value has
// its top bit set, which no rgb result can have.
TEST(Controls1Store, KeysAndDefaults) {
  kvCommandButton button;
  button.setObjectName("butConnection");
  // Defaults are set after the name is given, and the Text row expects that name as its default.
  button.InitProperties();
  kvtest::expectDefaults(button, {{"Text", "Text", "butConnection"},
                                  {"CornerRadius", "CornerRadius", 3},
                                  {"PictureAlignment", "PictureAlign", 0},
                                  {"ImageListName", "ImageList", ""},
                                  {"ImageKey", "Key", ""},
                                  {"CaptionMargin", "CaptionMargin", 3},
                                  {"BorderMargin", "BorderMargin", 1},
                                  {"Colour_Background", "Colour_Background", 0x80000005LL},
                                  {"Colour_Button", "Colour_Button", rgb(242, 242, 253)},
                                  {"Colour_ButtonClick", "Colour_ButtonClick", rgb(220, 220, 215)},
                                  {"Colour_HotTrack", "Colour_HotTrack", rgb(248, 179, 48)},
                                  {"Colour_Focus", "Colour_Focus", rgb(105, 130, 238)},
                                  {"Gradient_S", "Gradient_S", 0.5},
                                  {"Gradient_V", "Gradient_V", 3.0},
                                  {"Enabled", "Enabled", true}});
  // The later controls are checked without a name or InitProperties, so only their constructed
  // defaults are compared.
  kvCheckBox box;
  kvtest::expectDefaults(box, {{"CheckState", "CheckState", 0},
                               {"Ellipsis", "Ellipsis", true},
                               {"WordWrap", "WordWrap", true},
                               {"ShowFocus", "ShowFocus", true},
                               {"Colour_Foreground", "Colour_Foreground", rgb(226, 226, 221)},
                               {"Colour_Check", "Colour_Check", rgb(33, 161, 33)}});
  kvLabel label;
  kvtest::expectDefaults(label, {{"BorderMargin", "BorderMargin", 0},
                                 {"Colour_BorderHot", "Colour_BorderHot", rgb(28, 81, 128)},
                                 {"Gradient_S", "Gradient_S", 1.0},
                                 {"Gradient_V", "Gradient_V", 1.0}});
  kvFrame frame;
  kvtest::expectDefaults(frame, {{"CornerRadius", "CornerRadius", 5},
                                 {"BorderWidth", "BorderWidth", 1},
                                 {"Colour_Border", "Colour_Border", rgb(208, 208, 191)},
                                 {"Colour_Text", "Colour_Text", rgb(0, 70, 213)}});
  kvHotTrack htk;
  kvtest::expectDefaults(htk, {{"BorderMargin", "BorderMargin", 2},
                               {"ResizeContainedControls", "ResizeContainedControls", true}});
}

TEST(Controls1Store, NameDefaultFollowsTheControlsName) {
  // A caption equal to the control's name is the default and is not stored; a
  // stored caption wins over the name when read back.
  kvFrame frame;
  frame.setObjectName("fraA");
  frame.InitProperties();
  EXPECT_EQ(frame.Text(), "fraA");
  PropertyStore store;
  frame.WriteProperties(store);
  EXPECT_FALSE(store.Contains("Text"));
  // The key is written in lower case with an empty default, so the caption differs from the
  // default and is stored. ReadProperties on a control named fraB still finds it because names
  // ignore case.
  store.WriteProperty("text", std::string("Line Voltage"), std::string());
  kvFrame other;
  other.setObjectName("fraB");
  other.ReadProperties(store);
  EXPECT_EQ(other.Text(), "Line Voltage");
}

// setkvPropertyName selects a member by case-insensitive name; kvProperty and setkvProperty then
// read and write it. A write raises kvEvent with the member's proper spelling. Unknown names and
// non-numbers for numeric members are refused, and CornerRadius keeps its 3.
TEST(Controls1Store, GenericAccessByName) {
  kvCommandButton button;
  button.setkvPropertyName("colour_text");
  EXPECT_EQ(button.kvProperty().toLongLong(), 0);
  QString seen;
  QObject::connect(&button, &kvControlBase::kvEvent,
                   [&](const QString &name, const QVariant &) { seen = name; });
  EXPECT_TRUE(button.setkvProperty(0x123456));
  EXPECT_EQ(button.Colour_Text(), 0x123456u);
  EXPECT_EQ(seen, "Colour_Text");
  EXPECT_FALSE(button.setMemberValue("NoSuchMember", 1));
  EXPECT_FALSE(button.memberValue("NoSuchMember").isValid());
  EXPECT_FALSE(button.setMemberValue("CornerRadius", "round")); // not a number
  EXPECT_EQ(button.CornerRadius(), 3);
  button.setTag("F");
  EXPECT_EQ(button.memberValue("tag").toString(), "F");
}

// A stored string that is not a number leaves CornerRadius at its default 3, while the string
// "False" is read as a boolean and disables the button.
TEST(Controls1Store, UnreadableStoredValuesFallBackToDefaults) {
  PropertyStore store;
  store.WritePropertyAlways("CornerRadius", std::string("lots"));
  store.WritePropertyAlways("Enabled", std::string("False"));
  kvCommandButton button;
  button.ReadProperties(store);
  EXPECT_EQ(button.CornerRadius(), 3);
  EXPECT_FALSE(button.Enabled());
}

// Until Text is set, the caption follows each renaming; after setText it no longer follows the
// name.
TEST(Controls1Store, ANewControlsCaptionFollowsItsNameUntilSet) {
  kvCommandButton button;
  button.setObjectName("butRG");
  EXPECT_EQ(button.Text(), "butRG");
  button.setObjectName("butStart");
  EXPECT_EQ(button.Text(), "butStart");
  button.setText("Start");
  button.setObjectName("butOther");
  EXPECT_EQ(button.Text(), "Start");
}
