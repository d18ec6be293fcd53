/*
 * SystemClock answers the Clock interface from the standard clocks: steady_clock gives the
 * monotonic tick and system_clock the wall time, which utcFromUnixMs splits into calendar fields.
 * It holds no state, so one static object serves every caller.
 */
#include "app/utility/kvClock.h"

#include <chrono>

namespace kv {

std::int64_t SystemClock::tickMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

UtcTime SystemClock::utcNow() const {
  using namespace std::chrono;
  return utcFromUnixMs(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

const SystemClock &SystemClock::instance() {
  // Built on the first call; a function-local static is set up once, even when threads reach it
  // together.
  static const SystemClock clock;
  return clock;
}

UtcTime utcFromUnixMs(std::int64_t unixMs) {
  using namespace std::chrono;
  const sys_time<milliseconds> tp{milliseconds{unixMs}};
  // floor, not a cast, so a time before 1970 falls in the day before: -1 ms gives 1969-12-31 with
  // 23:59:59.999 left for hms.
  const auto days = floor<std::chrono::days>(tp);
  const year_month_day ymd{days};
  const hh_mm_ss hms{tp - days};
  UtcTime t;
  t.year = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
  t.month = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
  t.day = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
  // c_encoding counts Sunday as 0, the same as UtcTime.
  t.dayOfWeek = static_cast<std::uint16_t>(weekday{days}.c_encoding());
  t.hour = static_cast<std::uint16_t>(hms.hours().count());
  t.minute = static_cast<std::uint16_t>(hms.minutes().count());
  t.second = static_cast<std::uint16_t>(hms.seconds().count());
  t.millisecond = static_cast<std::uint16_t>(hms.subseconds().count());
  return t;
}

} // namespace kv
