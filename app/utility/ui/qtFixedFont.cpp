/*
 * Picks a font by measuring glyph widths: the system fixed font first, then named monospaced
 * families, then the "monospace" alias. The width test is a parameter of firstFixedWidthFont.
 */
#include "app/utility/ui/qtFixedFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

namespace kv {

bool hasEqualAdvances(const QFont &font) {
  const QFontMetricsF metrics(font);
  const qreal width = metrics.horizontalAdvance(QLatin1Char('W'));
  // A "W" with no advance is rejected, so a font that reports no widths cannot pass as equal.
  if (width <= 0) {
    return false;
  }
  for (const QLatin1Char c : {QLatin1Char('i'), QLatin1Char('0'), QLatin1Char(' ')}) {
    // Compared exactly: any fractional difference fails, because it adds up along a line and
    // columns drift.
    if (metrics.horizontalAdvance(c) != width) {
      return false;
    }
  }
  return true;
}

QFont firstFixedWidthFont(const std::vector<QFont> &candidates,
                          const std::function<bool(const QFont &)> &isFixedWidth) {
  for (const QFont &font : candidates) {
    if (isFixedWidth(font)) {
      return font;
    }
  }
  // With no font accepted, the first candidate is returned; in fixedWidthFont that is the system
  // fixed font.
  return candidates.empty() ? QFont() : candidates.front();
}

QFont fixedWidthFont() {
  const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  std::vector<QFont> candidates{system};
  // The families a Debian desktop is likely to have, then whatever the font
  // matcher offers for a typewriter face.
  for (const char *family : {"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Courier New", "FreeMono"}) {
    // Each candidate starts as a copy of the system font, so its point size is kept; only the
    // family and the style hint change.
    QFont font(system);
    font.setFamilies(QStringList{QString::fromLatin1(family)});
    font.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
    candidates.push_back(font);
  }
  QFont typewriter(system);
  typewriter.setFamilies(QStringList{QStringLiteral("monospace")});
  typewriter.setStyleHint(QFont::TypeWriter, QFont::PreferMatch);
  candidates.push_back(typewriter);
  return firstFixedWidthFont(candidates, &hasEqualAdvances);
}

} // namespace kv
