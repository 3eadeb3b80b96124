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

// The strips of a monitor outside its work area, where panels and task bars
// reserve their room: the top and bottom ones the monitor's full width, the
// left and right ones between them. Window managers keep their panels above
// a full-screen window that has lost the focus (to the saver's own prompt,
// too), so each strip gets a cover that no manager manages. A work area
// that leaves the monitor whole, or misses it altogether, gives none.
std::vector<PixelRect> ReservedStrips(const PixelRect& monitor, const PixelRect& work);

}  // namespace zimro
