// The engine's unit of time, and scaling that is safe with any numbers that a file may hold.
#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

/// A time or a duration in 1/16384 of a second.
using Ticks = int64_t;

constexpr Ticks kTicksPerSecond = 16384;
constexpr Ticks kNoTime = -1;

/// What MulDiv64 saturates at: a few such values can still be added without overflow.
constexpr int64_t kHuge = int64_t{1} << 60;

/// a × b / c, truncated and held within ±kHuge; 0 when c is 0.
constexpr int64_t MulDiv64(int64_t a, int64_t b, int64_t c) {
  __extension__ using Wide = __int128;
  if (c == 0) return 0;
  return static_cast<int64_t>(std::clamp<Wide>(Wide{a} * b / c, -kHuge, kHuge));
}

/// The time of `count` units, `per_second` of which make a second.
constexpr Ticks ToTicks(int64_t count, int64_t per_second) {
  return MulDiv64(count, kTicksPerSecond, per_second);
}

/// How many units fit into `time` when `per_second` of them make a second.
constexpr int64_t FromTicks(Ticks time, int64_t per_second) {
  return MulDiv64(time, per_second, kTicksPerSecond);
}

constexpr Ticks MillisecondsToTicks(int64_t milliseconds) { return ToTicks(milliseconds, 1000); }
constexpr int64_t TicksToMilliseconds(Ticks time) { return FromTicks(time, 1000); }

struct Fraction {
  int64_t numerator = 0;
  int64_t denominator = 0;

  constexpr bool IsPositive() const { return numerator > 0 && denominator > 0; }
  bool operator==(const Fraction&) const = default;
};

}  // namespace engine
