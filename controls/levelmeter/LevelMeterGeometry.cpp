/*
 * Computes pixel geometry for a level meter without painting. It splits the client height into a
 * scale and adjoining columns and maps values to rows on a linear or logarithmic scale. It chooses
 * tick spacing that keeps labels and minor ticks readable, and places bars, peak lines, value text
 * and min/max labels with their leader lines. ComputeLinearScale or ComputeLogScale fills a
 * ScaleGeometry, which ValueToY and the tick generators then read; when it has no usable range,
 * they give -1 or no ticks. LayoutMinMaxLabels orders and stacks the labels before
 * MinMaxLeaderGeometry draws their leaders.
 */
#include "controls/levelmeter/LevelMeterGeometry.h"

#include "controls/common/kvDrawMath.h"
#include "controls/common/kvNumberFormat.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// Tick loops stop after this many steps whatever the values: a step too small
// to change a huge value must not hang the paint.
constexpr int kMaxTickSteps = 100000;

// ValueToY and both tick generators refuse any geometry without a positive height and a finite
// positive range.
bool usable(const ScaleGeometry &g) {
  return g.H > 0 && g.range > 0 && std::isfinite(g.range);
}

bool insideScale(const ScaleGeometry &g, int y) {
  return y >= g.top && y <= g.bottom;
}

} // namespace

// ---- Layout -----------------------------------------------------------------

MeterLayout LayoutMeters(int clientHeight, int scaleMargin, int topBottomMargin, bool hasUnits,
                         double unitsTextHeight, int unitMargin, const std::vector<int> &columnWidths) {
  MeterLayout layout;
  // Units text reserves its height plus its margin below the columns; e.g. client 300, margin 10,
  // text 14 and unitMargin 4 give u = 18 and bottom = 300 - 10 - 18 + 1 = 273.
  const int u = hasUnits ? roundHalfEven(unitsTextHeight + unitMargin) : 0;
  int x = scaleMargin;
  layout.top = topBottomMargin;
  layout.bottom = roundHalfEven(static_cast<double>(clientHeight) - topBottomMargin - u + 1);
  layout.scaleLeft = scaleMargin;
  layout.columns.reserve(columnWidths.size());
  for (int width : columnWidths) {
    // E.g. widths 20 and 30 starting at x = 5 give columns 5..26 and 25..56, with scaleRight 55.
    layout.columns.push_back({x, layout.top, x + width + 1, layout.bottom});
    x += width; // neighbours share their boundary column
  }
  layout.scaleRight = x;
  return layout;
}

PixelRect UnitsTextRect(const MeterLayout &layout, int unitMargin, int textWidth, int textHeight) {
  PixelRect r;
  // Centred under the span from scaleLeft to scaleRight, one pixel left of the exact centre, and
  // unitMargin below the columns.
  r.left = roundHalfEven((layout.scaleLeft + layout.scaleRight - textWidth) / 2.0 - 1);
  r.right = r.left + textWidth + 1;
  r.top = layout.bottom + unitMargin;
  r.bottom = r.top + textHeight;
  return r;
}

// ---- Scale ------------------------------------------------------------------

ScaleGeometry NoScale(int top, int bottom) {
  ScaleGeometry g;
  g.top = top;
  g.bottom = bottom;
  // H excludes both boundary rows; e.g. top 10 and bottom 110 give H = 99.
  g.H = bottom - top - 1;
  return g;
}

int ValueToY(const ScaleGeometry &g, double v) {
  if (!usable(g)) {
    return -1;
  }
  if (g.logScale) {
    // Non-positive values have no logarithm, so they fall one row below the scale.
    if (v <= 0) {
      return g.bottom + 1;
    }
    // Rows count decades down from scaleMax; e.g. scaleMax 1e6, 50 px per decade and v = 1000 give
    // top + 150.
    return roundHalfEven(g.top + (std::log10(g.scaleMax) - std::log10(v)) * g.pixelsPerUnit);
  }
  // E.g. top 10, scaleMax 300, 0.5 px per unit and v = -48 give 10 + 174 = 184.
  return roundHalfEven(g.top + (g.scaleMax - v) * g.pixelsPerUnit);
}

ScaleGeometry ComputeLinearScale(int top, int bottom, const ScaleSettings &s, double labelHeight) {
  ScaleGeometry g = NoScale(top, bottom);
  g.logScale = false;
  g.scaleMax = s.scaleMax;
  g.scaleMin = s.scaleMin;
  const double range = s.scaleMax - s.scaleMin;
  if (!std::isfinite(range) || range <= 0) {
    return g;
  }
  g.range = range;
  g.pixelsPerUnit = g.H / range;
  const double h = labelHeight;
  const double H = g.H;

  double major = s.majorDivision;
  std::int32_t minorCount = s.numMinorDivisions;
  double minorStep = major;
  // Crowded labels step through 2, 3, 4 ... times the wanted division; the
  // smallest multiple that fits (or reaches the range) ends the search.
  const auto crowded = [&](double m) { return m > 0 && h * range / m > H && m < range; };
  if (crowded(major)) {
    // The first multiple k >= 2 that is not crowded, found by bisection: the
    // test only gets easier as k grows, and stepping k one by one could take
    // for ever on a tiny division of a huge range.
    double lo = 1;
    double hi = 2;
    // Doubling hi brackets the answer, with lo crowded and hi not; the 1e300 cap ends the doubling
    // if no multiple ever fits.
    while (crowded(s.majorDivision * hi) && hi < 1e300) {
      lo = hi;
      hi *= 2;
    }
    // Bisection narrows the bracket to adjacent integers, so hi is the smallest uncrowded
    // multiple. E.g. range 600, H 200, h 14, division 10: 20 and 40 are crowded (40 needs 210 px),
    // and 80 is not. Then 60 needs 140 px and 50 needs 168 px, so hi = 5 and major = 50.
    while (hi - lo > 1) {
      const double mid = std::floor((lo + hi) / 2);
      if (mid <= lo || mid >= hi) {
        break;
      }
      (crowded(s.majorDivision * mid) ? lo : hi) = mid;
    }
    major = s.majorDivision * hi;
    // The widened major keeps hi minor steps of the wanted division, capped to fit int32; e.g. hi
    // 5 gives five steps of 10.
    minorCount = static_cast<std::int32_t>(std::min(hi, 2.0e9));
    minorStep = major / hi;
  }
  g.major = major;
  g.minorCount = minorCount;
  g.minorStep = minorStep;
  if (major <= 0 || minorCount <= 0) {
    return g;
  }
  // Minor ticks closer than 4 pixels fall back to fewer subdivisions, then none.
  const std::int32_t candidates[] = {minorCount, 20, 15, 10, 5};
  std::int32_t chosen = 0;
  for (std::int32_t c : candidates) {
    if (c > 0 && g.pixelsPerUnit * major / c > 4) {
      chosen = c;
      break;
    }
  }
  g.minorCount = chosen;
  g.minorStep = chosen > 0 ? major / chosen : major;
  return g;
}

ScaleGeometry ComputeLogScale(int top, int bottom, const ScaleSettings &s, double labelHeight) {
  ScaleGeometry g = NoScale(top, bottom);
  g.logScale = true;
  g.scaleMax = s.scaleMax;
  g.scaleMin = s.scaleMin;
  // Decades need positive ends; without them there is no scale.
  if (!(s.scaleMin > 0) || !(s.scaleMax > s.scaleMin) || !std::isfinite(s.scaleMax)) {
    return g;
  }
  const double decades = std::log10(s.scaleMax) - std::log10(s.scaleMin);
  if (!(decades > 0) || !std::isfinite(decades)) {
    return g;
  }
  g.range = decades;
  g.pixelsPerUnit = g.H / decades;
  if (g.H <= 0) {
    return g; // nothing is drawn; ValueToY reports -1
  }
  double e = 1;
  // The label step in decades doubles until it is at least labelHeight pixels tall, and labelRatio
  // is 10 to that power. E.g. 14 px labels at 20 px per decade keep ratio 10, while 10 px per
  // decade gives ratio 100.
  while (labelHeight > g.pixelsPerUnit * e && std::isfinite(e)) {
    e *= 2;
  }
  g.labelRatio = std::pow(10.0, e);
  g.minorCount = 0;
  // Labels more than a decade apart get no minor ticks.
  if (g.labelRatio > 10) {
    return g;
  }
  std::int32_t minorCount = 10;
  double divisor = 10;
  // E.g. at 30 px per decade, 30/10 = 3 is under 4 but 30/5 = 6 passes, so a decade gets 4 minor
  // ticks stepping by v/5.
  while (minorCount > 0 && g.pixelsPerUnit / minorCount < 4) {
    divisor /= 2;
    minorCount = roundHalfEven(minorCount / 2.0); // 10, 5, 2, 1, 0
  }
  if (minorCount > 4) {
    g.minorCount = minorCount - 1; // 9 ticks with divisor 10, 4 with divisor 5
    g.minorDivisor = divisor;
  } else {
    g.minorCount = 0;
    g.minorDivisor = 1;
  }
  return g;
}

std::string FormatScaleValue(double v, std::string_view format, bool logarithmic, char decimalSeparator) {
  const char *suffix = "";
  if (logarithmic && v != 0 && std::isfinite(v)) {
    // The exponent is rounded to three decimals, so values a hair under a power of ten take the
    // larger prefix; e.g. 999999.9 gives 6 and prints with M. Values from about 0.32 up to 1000
    // keep no suffix, since their rounded exponent is 0.
    const double e = std::nearbyint(std::log10(std::fabs(v)) * 1000.0) / 1000.0;
    if (e >= 6) {
      v /= 1e6;
      suffix = "M";
    } else if (e >= 3) {
      v /= 1000.0;
      suffix = "k";
    } else if (roundHalfEven(e) < 0) {
      if (e >= -3) {
        v *= 1000.0;
        suffix = "m";
      } else if (e >= -6) {
        v *= 1e6;
        suffix = "u";
      } else if (e >= -9) {
        v *= 1e9;
        suffix = "n";
      } else if (e >= -12) {
        v *= 1e12;
        suffix = "p";
      }
    }
  }
  return formatNumberPattern(v, format, decimalSeparator) + suffix;
}

std::vector<ScaleTick> LinearScaleTicks(const ScaleGeometry &g) {
  std::vector<ScaleTick> ticks;
  if (!usable(g) || g.logScale || g.major <= 0 || g.minorStep <= 0) {
    return ticks;
  }
  // The walk starts one major step above scaleMax and goes down by minor steps. Every
  // minorCount-th step from that start, which lies on a major multiple, is a major tick. E.g.
  // scaleMax 300 and major 50 start at 350, which is off the scale and skipped.
  double v = (std::floor(g.scaleMax / g.major) + 1) * g.major;
  int y = 0;
  for (int n = 0; n < kMaxTickSteps; ++n) {
    y = ValueToY(g, v);
    if (insideScale(g, y)) {
      ticks.push_back({y, g.minorCount <= 0 || n % g.minorCount == 0, v});
    }
    const double next = v - g.minorStep;
    // The walk stops past the bottom, or when subtracting minorStep no longer changes v;
    // kMaxTickSteps caps the rest.
    if (y > g.bottom || next == v) {
      break;
    }
    v = next;
  }
  return ticks;
}

std::vector<ScaleTick> LogScaleTicks(const ScaleGeometry &g) {
  std::vector<ScaleTick> ticks;
  if (!usable(g) || !g.logScale || g.labelRatio <= 1) {
    return ticks;
  }
  // The walk starts a decade above scaleMax's rounded exponent and divides by labelRatio until it
  // drops below scaleMin; e.g. scaleMax 1e6 starts at 1e7, which is skipped.
  double v = std::pow(10.0, 1 + roundHalfEven(std::log10(g.scaleMax)));
  for (int n = 0; n < kMaxTickSteps && v >= g.scaleMin && v > 0; ++n) {
    const int y = ValueToY(g, v);
    if (insideScale(g, y)) {
      ticks.push_back({y, true, v});
    }
    double w = v;
    for (std::int32_t k = 0; k < g.minorCount; ++k) {
      // Minor ticks lie below each label value; e.g. with divisor 10 at v = 1000 they are 900, 800
      // … 100.
      w -= v / g.minorDivisor;
      const int wy = ValueToY(g, w);
      if (insideScale(g, wy)) {
        ticks.push_back({wy, false, w});
      }
    }
    v /= g.labelRatio;
  }
  return ticks;
}

std::vector<TickSegment> TickSegments(int y, int L, int scaleLeft, const std::vector<PixelRect> &columns) {
  std::vector<TickSegment> segments;
  segments.reserve(columns.size() + 1);
  // There is one segment around the scale line and one at each column's right edge, each reaching
  // L pixels to both sides.
  segments.push_back({scaleLeft - L, scaleLeft + L + 1, y});
  for (const auto &c : columns) {
    segments.push_back({c.right - L - 1, c.right + L, y});
  }
  return segments;
}

PixelRect ScaleLabelRectLeft(int y, int w, int t, int L, int scaleLeft) {
  // Centred on the tick row, ending 2 px before the tick's left end; the right-side variant starts
  // 2 px after its right end.
  const int top = roundHalfEven(y - t / 2.0);
  return {scaleLeft - L - w - 4, top, scaleLeft - L - 2, top + t + 1};
}

PixelRect ScaleLabelRectRight(int y, int w, int t, int L, int scaleRight) {
  const int top = roundHalfEven(y - t / 2.0);
  return {scaleRight + L + 2, top, scaleRight + L + w + 4, top + t + 1};
}

// ---- Level displays -------------------------------------------------------------

LevelDisplayShape LevelDisplayGeometry(const PixelRect &column, const LevelDisplayInput &in) {
  LevelDisplayShape shape;
  if (column.empty()) {
    return shape;
  }
  const int colWidth = column.right - column.left;
  // The level row is clamped into the column, but the zero row in.y0 is not; it is clamped
  // together with the bar further down.
  const int y = std::clamp(in.y, column.top, column.bottom);
  // Pixel offsets and widths take precedence over percentages; e.g. 50% of a 41 px column is 20.5,
  // which rounds half-even to 20.
  const int o = in.offsetPixels != 0 ? in.offsetPixels : roundHalfEven(in.offsetPercent * colWidth / 100.0);
  const int w = in.widthPixels > 0 ? in.widthPixels : roundHalfEven(in.widthPercent * colWidth / 100.0);

  if (in.peakLine) {
    shape.kind = LevelDisplayShape::Kind::PeakLine;
    shape.bar = {column.left, y, column.right, y};
    return shape;
  }

  int top = y;
  int bottom = column.bottom;
  if (in.fromZero) {
    top = std::min(y, in.y0);
    bottom = std::max(y, in.y0);
  }
  int left = 0;
  int right = 0;
  if (in.alignment == ekv_level_LeftAligned) {
    left = column.left + std::abs(o);
    right = left + w;
  } else if (in.alignment == ekv_level_RightAligned) {
    right = column.right - std::abs(o);
    left = right - w;
  } else {
    // E.g. a column 10..50 with w 20 and o 0 gives 20..40; a nonzero o shifts the bar by o/2.
    left = roundHalfEven((column.left + column.right + o - w) / 2.0);
    right = roundHalfEven((column.left + column.right + w + o) / 2.0);
  }

  // A bar needs positive height and width after clamping. A zero-height bar strictly inside the
  // column and with a border becomes FlatBar. In every case bar is still set below.
  if (top < bottom && left < right) {
    bottom = std::min(bottom, column.bottom);
    top = std::max(top, column.top);
    if (top < bottom) {
      shape.kind = LevelDisplayShape::Kind::Bar;
      // fixedArea runs from the column top to the bar bottom, while fixedClip is the bar inset by
      // one pixel at the sides and the bottom.
      shape.fixedArea = {left, column.top, right, bottom};
      shape.fixedClip = {left + 1, top, right - 1, bottom - 1};
    }
  } else if (top == bottom && top > column.top && top < column.bottom && in.borderWidth > 0) {
    shape.kind = LevelDisplayShape::Kind::FlatBar;
  }
  shape.bar = {left, top, right, bottom};

  if (in.showLevel) {
    const int t = in.textHeight;
    const int u = in.textWidth;
    PixelRect box;
    box.left = roundHalfEven((left + right - u) / 2.0);
    box.right = box.left + u + 1;
    // The text goes below a fromZero bar with a negative level and above the bar otherwise, then
    // is moved back inside if it would cross the column's top or bottom.
    if (in.fromZero && in.level < 0) {
      box.top = bottom;
      box.bottom = bottom + t + 1;
    } else {
      box.bottom = top;
      box.top = top - t - 1;
    }
    if (box.top <= column.top) {
      box.top = column.top;
      box.bottom = box.top + t + 1;
    } else if (box.bottom >= column.bottom) {
      box.bottom = column.bottom;
      box.top = box.bottom - t - 1;
    }
    shape.hasText = true;
    shape.textBox = box;
  }
  return shape;
}

// ---- Min/max labels -------------------------------------------------------------

int ClampPointerRow(int y, int scaleTop, int scaleBottom) {
  // Rows above the scale map to two pixels over its top, and rows from scaleBottom down map to two
  // pixels under its bottom.
  if (y < scaleTop) {
    return scaleTop - 2;
  }
  if (y > scaleBottom - 1) {
    return scaleBottom + 2;
  }
  return y;
}

void OrderMinMaxLabels(std::vector<MinMaxLabel> &labels) {
  // Selection by level, highest first; among equal levels the lower list
  // position wins, and a label only moves when its level differs from the one
  // already in the place.
  for (std::size_t place = 0; place < labels.size(); ++place) {
    std::size_t best = place;
    for (std::size_t i = place + 1; i < labels.size(); ++i) {
      if (labels[i].level > labels[best].level ||
          (labels[i].level == labels[best].level && labels[i].listPosition < labels[best].listPosition)) {
        best = i;
      }
    }
    if (labels[best].level != labels[place].level) {
      std::swap(labels[best], labels[place]);
    }
  }
}

void PushLabelsDown(std::vector<MinMaxLabel> &labels, std::size_t start, bool stopAtFirstUntouched) {
  for (std::size_t i = start + 1; i < labels.size(); ++i) {
    PixelRect &r = labels[i].rect;
    const PixelRect &prev = labels[i - 1].rect;
    // A label overlapping the one above moves to start one pixel below it and keeps its height.
    // With stopAtFirstUntouched, the pass ends at the first label that needed no move.
    if (r.top < prev.bottom) {
      const int height = r.bottom - r.top;
      r.top = prev.bottom + 1;
      r.bottom = r.top + height;
    } else if (stopAtFirstUntouched) {
      return;
    }
  }
}

void PushLabelsUp(std::vector<MinMaxLabel> &labels, std::size_t start, bool stopAtFirstUntouched) {
  // Mirrors PushLabelsDown: it walks from start-1 up to index 0 and moves each label to end one
  // pixel above the next.
  for (std::size_t i = start; i-- > 0;) {
    PixelRect &r = labels[i].rect;
    const PixelRect &next = labels[i + 1].rect;
    if (next.top < r.bottom) {
      const int height = r.bottom - r.top;
      r.bottom = next.top - 1;
      r.top = r.bottom - height;
    } else if (stopAtFirstUntouched) {
      return;
    }
  }
}

namespace {

int midOf(const MinMaxLabel &l) {
  return roundHalfEven((l.rect.top + l.rect.bottom) / 2.0);
}

bool bends(const MinMaxLabel &l) {
  // MinMaxLeaderGeometry uses the same 4 px test to choose a bent leader.
  return std::abs(midOf(l) - l.y) > 4;
}

} // namespace

double ElbowPosition(const std::vector<MinMaxLabel> &labels, std::size_t index, const MinMaxParams &p) {
  const MinMaxLabel &self = labels[index];
  const int mid = midOf(self);
  const int lo = std::min(mid, self.y);
  const int hi = std::max(mid, self.y);
  int overlapping = 0;
  int before = 0; // overlapping labels ahead of this one in list order
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const MinMaxLabel &other = labels[i];
    if (i == index || other.y < p.scaleTop || other.y > p.scaleBottom || !bends(other)) {
      continue;
    }
    const int otherMid = midOf(other);
    if ((other.y >= lo && other.y <= hi) || (otherMid >= lo && otherMid <= hi)) {
      ++overlapping;
      if (other.listPosition < self.listPosition) {
        ++before;
      }
    }
  }
  if (overlapping == 0) {
    return 0.5;
  }
  const double n = 1 + overlapping;
  const double k = 1 + before;
  // Elbows of overlapping bent leaders are spread across the margin at k/(n+1), mirrored for
  // labels below their row. E.g. one overlapping label ahead in list order gives n = 2 and k = 2,
  // so 2/3 or 1/3.
  return mid < self.y ? k / (n + 1) : 1 - k / (n + 1);
}

void LayoutMinMaxLabels(std::vector<MinMaxLabel> &labels, const MinMaxParams &p) {
  if (labels.empty()) {
    return;
  }
  OrderMinMaxLabels(labels);
  // After ordering, the label whose listPosition matches p.pivot keeps its place and the others
  // are pushed away from it; if none matches, index 0 is the pivot.
  std::size_t pivot = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (labels[i].listPosition == p.pivot) {
      pivot = i;
      break;
    }
  }
  const int left = p.scaleRight + p.margin;
  for (auto &l : labels) {
    const int h = std::max(l.textHeight, p.minHeight);
    // Each label is centred on its row, e.g. y 100 with h 14 gives rows 93..109.
    l.rect.top = roundHalfEven(l.y - h / 2.0);
    l.rect.bottom = l.rect.top + h + 2;
    l.rect.left = left;
    l.rect.right = std::max(roundHalfEven(left + l.textWidth + 4.0), left + p.minWidth);
  }
  PushLabelsDown(labels, pivot, false);
  PushLabelsUp(labels, pivot, false);

  PixelRect &first = labels.front().rect;
  // The first label is kept at row 1 or below, and the last ends by clientHeight-1. The bottom
  // correction runs last, so it wins when the labels cannot all fit.
  if (first.top < 1) {
    const int height = first.bottom - first.top;
    first.top = 1;
    first.bottom = 1 + height;
    PushLabelsDown(labels, 0, true);
  }
  PixelRect &last = labels.back().rect;
  if (last.bottom > p.clientHeight - 1) {
    const int height = last.bottom - last.top;
    last.bottom = p.clientHeight - 1;
    last.top = last.bottom - height;
    PushLabelsUp(labels, labels.size() - 1, true);
  }
}

MinMaxLeader MinMaxLeaderGeometry(const std::vector<MinMaxLabel> &labels, std::size_t index,
                                  const MinMaxParams &p) {
  MinMaxLeader leader;
  const MinMaxLabel &l = labels[index];
  const int mid = midOf(l);
  // Off-scale levels get an arrow instead of a line: angle 0 above the scale and 180 below, sized
  // arrowScale times the label height.
  if (l.y < p.scaleTop || l.y > p.scaleBottom) {
    const int s = roundHalfEven((l.rect.bottom - l.rect.top + 1) * std::max(p.arrowScale, 0.0));
    leader.arrow = true;
    leader.arrowCentre = {roundHalfEven(l.rect.right + s / 2.0), mid};
    leader.arrowRadius = roundHalfEven(s / 2.0);
    leader.arrowAngle = l.y < p.scaleTop ? 0 : 180;
    return leader;
  }
  if (std::abs(mid - l.y) > 4) {
    // The elbow lies in the margin between scaleRight and the labels, at the fraction
    // ElbowPosition gives.
    const int x = roundHalfEven(p.scaleRight + p.margin * ElbowPosition(labels, index, p));
    leader.polyline = {{p.scaleRight, l.y}, {x, l.y}, {x, mid}, {l.rect.left, mid}};
  } else {
    leader.polyline = {{p.scaleRight, l.y}, {l.rect.left, l.y}};
  }
  return leader;
}

} // namespace kv
