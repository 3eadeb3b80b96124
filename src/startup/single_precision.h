#pragma once
// Rounding to the declared precision at the point where the arithmetic says
// so. On i686 the compiler may keep float and double values in 80-bit x87
// registers, which would make a comparison or a sum differ from the same
// program built for SSE; a volatile store forces the rounding. No <windows.h>.

namespace zimro {

inline float AsSingle(float value) {
  volatile float stored = value;
  return stored;
}

inline double AsDouble(double value) {
  volatile double stored = value;
  return stored;
}

}  // namespace zimro
