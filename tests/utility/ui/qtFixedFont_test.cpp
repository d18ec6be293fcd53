// The fixed-width font of the script box and the debug window: chosen by the
// advances a user sees, not by the font matcher's fixed-pitch flag.
#include "app/utility/ui/qtFixedFont.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace {

QFont family(const char *name) {
  QFont font;
  font.setFamilies(QStringList{QString::fromLatin1(name)});
  return font;
}

TEST(FixedWidthFont, TheFirstCandidateWithEqualAdvancesIsTaken) {
  const std::vector<QFont> candidates{family("A"), family("B"), family("C")};
  struct Case {
    std::vector<QString> accepted;
    QString chosen;
  };
  const Case cases[] = {
      {{"A", "B", "C"}, "A"}, // the desktop's font when it passes
      {{"B", "C"}, "B"},      // else the next that does
      {{"C"}, "C"},
      {{}, "A"}, // none: the desktop's own rather than nothing
  };
  for (const Case &c : cases) {
    const QFont chosen = kv::firstFixedWidthFont(candidates, [&c](const QFont &font) {
      return std::find(c.accepted.begin(), c.accepted.end(), font.families().front()) != c.accepted.end();
    });
    EXPECT_EQ(chosen.families().front(), c.chosen);
  }
  EXPECT_EQ(kv::firstFixedWidthFont({}, [](const QFont &) { return true; }), QFont());
}

TEST(FixedWidthFont, TheChosenFontAdvancesEveryCharacterByOneColumn) {
  const QFont font = kv::fixedWidthFont();
  EXPECT_TRUE(kv::hasEqualAdvances(font)) << QFontInfo(font).family().toStdString();
  const QFontMetricsF metrics(font);
  const qreal column = metrics.horizontalAdvance(QLatin1Char('0'));
  for (const char *text : {"iiiiiiiiii", "WWWWWWWWWW", "0123456789", "ON 500 OFF"}) {
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QString::fromLatin1(text)), 10 * column) << text;
  }
}

TEST(FixedWidthFont, AProportionalFontFailsTheMeasure) {
  // DejaVu Sans is among the fonts every build machine installs.
  const QFont sans = family("DejaVu Sans");
  ASSERT_EQ(QFontInfo(sans).family(), "DejaVu Sans");
  EXPECT_FALSE(kv::hasEqualAdvances(sans));
}

} // namespace
