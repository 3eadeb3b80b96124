#include "saver/monitor_layout.h"

#include <algorithm>

namespace zimro {
namespace {

bool SameRect(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

std::vector<PixelRect> CoverRects(std::span<const PixelRect> monitors, const PixelRect& covered) {
  std::vector<PixelRect> covers;
  for (const PixelRect& m : monitors) {
    if (m.right <= m.left || m.bottom <= m.top) continue;
    if (SameRect(m, covered)) continue;
    if (std::any_of(covers.begin(), covers.end(), [&](const PixelRect& c) { return SameRect(c, m); }))
      continue;
    covers.push_back(m);
  }
  return covers;
}

}  // namespace zimro
