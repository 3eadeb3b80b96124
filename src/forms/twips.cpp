#include "forms/twips.h"

#include <cmath>

#include "forms/app.h"

namespace forms {

int ToPixelsX(float twips) { return static_cast<int>(std::lround(twips / Screen::TwipsPerPixelX())); }
int ToPixelsY(float twips) { return static_cast<int>(std::lround(twips / Screen::TwipsPerPixelY())); }
float ToTwipsX(int pixels) { return static_cast<float>(pixels) * Screen::TwipsPerPixelX(); }
float ToTwipsY(int pixels) { return static_cast<float>(pixels) * Screen::TwipsPerPixelY(); }

}  // namespace forms
