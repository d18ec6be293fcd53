// The samples of the last hour, oldest first, with the search for the ones a
// time window shows. Appending and dropping the oldest are constant time; a
// window is found by binary search on the (non-decreasing) times.
#pragma once

#include "app/trend/TrendSample.h"

#include <cstddef>
#include <deque>

namespace kv {

// Indices [first, last) of a buffer.
struct TrendIndexRange {
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t size() const { return last - first; }
  bool empty() const { return first >= last; }
};

class TrendBuffer {
public:
  // What the longest time window shows, and a little more so a line still
  // enters it from the left edge.
  static constexpr double kKeepSeconds = 3600.0 + 5.0;

  explicit TrendBuffer(double keepSeconds = kKeepSeconds) : keep_(keepSeconds) {}

  // Appends a sample (its time not before the last one's) and drops the
  // samples that have fallen out of the kept time.
  void push(const TrendSample &sample);
  void clear() { samples_.clear(); }

  std::size_t size() const { return samples_.size(); }
  bool empty() const { return samples_.empty(); }
  const TrendSample &operator[](std::size_t i) const { return samples_[i]; }
  const TrendSample &back() const { return samples_.back(); }

  // The samples a window from `now - span` to `now` shows, with the one just
  // before its start (so the line reaches the left edge).
  TrendIndexRange window(double now, double span) const;

private:
  double keep_;
  std::deque<TrendSample> samples_;
};

} // namespace kv
