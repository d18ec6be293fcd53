/*
 * Holds samples oldest first, drops those older than keep_ on each push, and finds a window's
 * indices by binary search on their times.
 */
#include "app/trend/TrendBuffer.h"

#include <algorithm>

namespace kv {

void TrendBuffer::push(const TrendSample &sample) {
  samples_.push_back(sample);
  const double oldest = sample.time - keep_;
  // At least one sample, the newest, always stays.
  while (samples_.size() > 1 && samples_.front().time < oldest) {
    samples_.pop_front();
  }
}

TrendIndexRange TrendBuffer::window(double now, double span) const {
  const auto begin = samples_.begin();
  const auto from = std::lower_bound(begin, samples_.end(), now - span,
                                     [](const TrendSample &s, double t) { return s.time < t; });
  const auto to =
      std::upper_bound(from, samples_.end(), now, [](double t, const TrendSample &s) { return t < s.time; });
  std::size_t first = static_cast<std::size_t>(from - begin);
  const std::size_t last = static_cast<std::size_t>(to - begin);
  // Example: times 0, 1, 2, 3 with now 3 and span 1.5 give from 2 and to 4, and first steps back
  // to 1.
  if (first > 0) {
    --first;
  }
  return {first, std::max(first, last)};
}

} // namespace kv
