/*
 * Rectangle arithmetic on half-open edges: CoverRects filters the monitors down to those still
 * needing a cover, and ReservedStrips cuts the room around a work area into strips that do not
 * overlap.
 */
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

std::vector<PixelRect> ReservedStrips(const PixelRect& monitor, const PixelRect& work) {
  // Clipped to the monitor, so a work area that sticks out past an edge cannot push a strip onto a
  // neighbouring monitor.
  const PixelRect inner{std::max(monitor.left, work.left), std::max(monitor.top, work.top),
                        std::min(monitor.right, work.right), std::min(monitor.bottom, work.bottom)};
  if (inner.right <= inner.left || inner.bottom <= inner.top) return {};
  std::vector<PixelRect> strips;
  const auto add = [&strips](const PixelRect& r) {
    if (r.right > r.left && r.bottom > r.top) strips.push_back(r);
  };
  // With a monitor of 0, 0, 1920, 1080 and a work area ending at 1040, only 0, 1040, 1920, 1080 is
  // kept; the other three come out empty and add drops them.
  add({monitor.left, monitor.top, monitor.right, inner.top});
  add({monitor.left, inner.bottom, monitor.right, monitor.bottom});
  add({monitor.left, inner.top, inner.left, inner.bottom});
  add({inner.right, inner.top, monitor.right, inner.bottom});
  return strips;
}

}  // namespace zimro
