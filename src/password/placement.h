#pragma once
// Where the password dialogs go on the screen. No <windows.h>.
#include <cstdint>

#include "startup/pixel_rect.h"

namespace zimro {

struct FormPosition {
  float left;
  float top;
};

// Centred horizontally over the host, top edge 60 pixels below the host's
// top: Left = (tppX * (right - left) - w) / 2 + tppX * left in double, kept
// as single; Top = tppY * (top + 60) as a 32-bit integer. Integer steps wrap
// as 32-bit values instead of overflowing.
FormPosition PlaceOverHost(const PixelRect& host, std::int16_t twipsPerPixelX,
                           std::int16_t twipsPerPixelY, float formWidth);

// Top = screenHeight / 2 - formHeight / 2, Left likewise, single precision.
FormPosition CentreOn(float screenWidth, float screenHeight, float formWidth,
                      float formHeight);

}  // namespace zimro
