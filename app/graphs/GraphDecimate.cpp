/*
 * Reduces a span of points to at most two per pixel column, with gap markers. A single Run tracks
 * consecutive points in one column by its first, last, lowest and highest indices. A point in
 * another column, or a non-finite point, makes flush write the run out before a new run starts.
 */
#include "app/graphs/GraphDecimate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

namespace {

struct Run {
  long long column = 0;
  std::size_t first = 0, last = 0, low = 0, high = 0;
  bool active = false;
};

} // namespace

void DecimateMinMax(std::span<const double> xs, std::span<const double> ys, std::size_t first,
                    std::size_t last, double xMin, double xMax, double columns, std::vector<GraphPoint> &out) {
  out.clear();
  const std::size_t n = std::min(xs.size(), ys.size());
  if (n == 0 || first > last || first >= n) {
    return;
  }
  last = std::min(last, n - 1);
  const double lo = std::min(xMin, xMax);
  const double hi = std::max(xMin, xMax);
  // At least one column, so count - 1 is a valid last column even for zero or negative `columns`.
  const long long count = std::max<long long>(1, static_cast<long long>(std::ceil(columns)));
  const double perUnit = hi > lo ? static_cast<double>(count) / (hi - lo) : 0.0;
  const double nan = std::numeric_limits<double>::quiet_NaN();

  // -1 and `count` collect the points left and right of the range.
  auto columnOf = [&](double x) -> long long {
    if (x < lo) {
      return -1;
    }
    if (x > hi) {
      return count;
    }
    const double c = std::floor((x - lo) * perUnit);
    // Example: range 0..1 over 800 columns puts x = 0.5 in column 400; x = hi computes to exactly
    // count, which min moves into the last column.
    return std::min(static_cast<long long>(c), count - 1);
  };
  auto emit = [&](std::size_t i) { out.push_back({xs[i], ys[i]}); };
  auto flush = [&](const Run &r) {
    if (!r.active) {
      return;
    }
    if (r.column < 0 || r.column >= count) {
      emit(r.first);
      if (r.last != r.first) {
        emit(r.last);
      }
      return;
    }
    // Written in index order so the line keeps the trace's order in time; a point that is both
    // lowest and highest is written once.
    const std::size_t a = std::min(r.low, r.high);
    const std::size_t b = std::max(r.low, r.high);
    emit(a);
    if (b != a) {
      emit(b);
    }
  };

  out.reserve(std::min<std::size_t>(last - first + 1, static_cast<std::size_t>(2 * count + 8)));
  Run run;
  for (std::size_t i = first; i <= last; ++i) {
    const double x = xs[i];
    const double y = ys[i];
    if (!std::isfinite(x) || !std::isfinite(y)) {
      flush(run);
      run.active = false;
      // Only one gap separates runs, and none comes before the first point.
      if (!out.empty() && !IsGraphGap(out.back())) {
        out.push_back({nan, nan});
      }
      continue;
    }
    const long long c = columnOf(x);
    if (run.active && c == run.column) {
      run.last = i;
      // Strict comparisons keep the earliest point on ties.
      if (y < ys[run.low]) {
        run.low = i;
      }
      if (y > ys[run.high]) {
        run.high = i;
      }
      continue;
    }
    flush(run);
    run = Run{c, i, i, i, i, true};
  }
  flush(run);
}

} // namespace kv
