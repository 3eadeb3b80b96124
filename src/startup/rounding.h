#pragma once
// Conversion of a floating value to a 16- or 32-bit integer: to the nearest
// integer, a half going to the even neighbour. No <windows.h>.
#include <cstdint>

namespace zimro {

// The nearest whole number, a half going to the even neighbour, whatever the
// floating-point environment's rounding mode. NaN and infinities pass through.
double RoundHalfEven(double value);

// Values beyond the type's range saturate to its nearest bound, so that a
// huge registry number never wraps to 0; NaN gives 0.
std::int16_t RoundToInt16(double value);
std::int32_t RoundToInt32(double value);

}  // namespace zimro
