#pragma once
// The display densities the layout tests run the dialogs at: the one the
// layouts were made at, and the larger ones Windows offers.
#include <windows.h>

#include <cmath>

namespace test_support {

struct Density {
  const char* name;
  DWORD dpi;
  // The screen's twips per pixel in single precision, as the forms layer
  // holds it; 168 DPI makes 8.57.
  float Scale() const { return 1440.0f / static_cast<float>(dpi); }
  // The same rounded to a whole number, as the program state holds it for
  // the placement arithmetic.
  int StateTwipsPerPixel() const { return static_cast<int>(std::lround(Scale())); }
};

inline constexpr Density kDensities[] = {
    {"Dpi96", 96}, {"Dpi120", 120}, {"Dpi144", 144}, {"Dpi168", 168}, {"Dpi192", 192}};

}  // namespace test_support
