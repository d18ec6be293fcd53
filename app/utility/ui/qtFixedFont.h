// A font whose characters really all have one width, for text laid out in
// columns (the cadence script, the communication log). Fontconfig marks some
// such fonts as proportional (Noto Sans Mono, which is the desktop's
// "monospace" wherever it is installed, holds a few wider glyphs), so Qt's
// own fixed-pitch flag is not asked: the advances of narrow, wide and digit
// characters are measured.
#pragma once

#include <QFont>

#include <functional>
#include <vector>

namespace kv {

// True when "i", "W", "0" and " " advance by the same width in `font`.
bool hasEqualAdvances(const QFont &font);

// The first of `candidates` that `isFixedWidth` accepts; the first candidate
// when none is (a font of some kind is better than none).
QFont firstFixedWidthFont(const std::vector<QFont> &candidates,
                          const std::function<bool(const QFont &)> &isFixedWidth);

// The desktop's fixed-width font when its advances are equal, else the first
// of the usual monospaced families that are.
QFont fixedWidthFont();

} // namespace kv
