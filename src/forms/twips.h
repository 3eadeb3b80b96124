#pragma once
// Positions and sizes are twips everywhere but at the Win32 boundary.

namespace forms {

// Pixels <-> twips at the screen's scale; rounding happens here only.
int ToPixelsX(float twips);
int ToPixelsY(float twips);
float ToTwipsX(int pixels);
float ToTwipsY(int pixels);

}  // namespace forms
