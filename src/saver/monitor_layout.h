#pragma once
// Which parts of the desktop the saver window leaves uncovered. No <windows.h>.
#include <span>
#include <vector>

#include "startup/pixel_rect.h"

namespace zimro {

// The monitors other than the one the saver window covers, each to get a
// cover of its own. Empty or inverted rectangles and repeats are left out, so
// a layout handed over by the system in any state gives a usable answer.
std::vector<PixelRect> CoverRects(std::span<const PixelRect> monitors, const PixelRect& covered);

}  // namespace zimro
