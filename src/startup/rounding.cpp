#include "startup/rounding.h"

#include <cmath>
#include <limits>

namespace zimro {

double RoundHalfEven(double value) {
  if (!std::isfinite(value)) return value;
  // Beyond 2^52 every double is already whole; floor is exact everywhere.
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1.0;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

namespace {

template <typename Int>
Int RoundSaturating(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = RoundHalfEven(value);
  // Compared as doubles: both bounds of a 16- or 32-bit type are exact there.
  if (rounded >= static_cast<double>(std::numeric_limits<Int>::max())) {
    return std::numeric_limits<Int>::max();
  }
  if (rounded <= static_cast<double>(std::numeric_limits<Int>::min())) {
    return std::numeric_limits<Int>::min();
  }
  return static_cast<Int>(rounded);
}

}  // namespace

std::int16_t RoundToInt16(double value) { return RoundSaturating<std::int16_t>(value); }

std::int32_t RoundToInt32(double value) { return RoundSaturating<std::int32_t>(value); }

}  // namespace zimro
