#pragma once
// What the saver's window and its covers stay while the saver runs: shown,
// over the whole of their monitor, topmost, with no region, and taking input
// exactly while no prompt is up. Decisions only, no <windows.h>; the window
// side (saver/window_guard) reads the windows and carries them out.
#include "startup/pixel_rect.h"

namespace zimro {

enum class SystemCommand { Size, Move, Minimize, Maximize, Restore, Close, Other };

// Whether a window-menu command, from whatever program, may run on a
// covering window. Closing goes through the closing gate as any input does.
bool AllowSystemCommand(SystemCommand command);

enum class ZOrder {
  Unchanged,
  Top,           // top of its band
  Bottom,        // bottom of all windows, out of the topmost band
  Topmost,
  NotTopmost,
  AfterTopmost,  // just below a window of the topmost band
  AfterOther,    // just below a window out of it
};

// A change about to be made to a covering window.
struct PlacementChange {
  bool hide = false;
  bool moves = false;  // false: the place it has stays
  bool sizes = false;  // false: the size it has stays
  PixelRect rect{};    // where it would go: left, top and, when sizing, the size
  ZOrder z = ZOrder::Unchanged;
};

// The same change, less anything that would uncover `monitor`.
PlacementChange CoveringPlacement(const PlacementChange& change, const PixelRect& monitor);

// A covering window as it is found.
struct CoverLook {
  bool visible = true;
  bool minimized = false;
  bool topmost = true;
  bool region = false;    // has a window region
  bool enabled = true;
  bool topLevel = true;   // its parent is the desktop
  PixelRect rect{};
};

// What to put back, in the order the fields come in.
struct CoverRepair {
  bool reparent = false;
  bool restore = false;  // out of the minimised state
  bool show = false;
  bool place = false;    // to the monitor's rectangle, at the top of the topmost band
  bool raise = false;    // into the topmost band, where it stays
  bool dropRegion = false;
  bool enable = false;
  bool disable = false;
  bool restate = false;  // its states (topmost, full screen) asked for again, as they are
  bool Any() const {
    return reparent || restore || show || place || raise || dropRegion || enable || disable ||
           restate;
  }
};

// `promptUp`: the password prompt is up, and every other window of the
// program takes no input while it is.
CoverRepair RepairCover(const CoverLook& look, const PixelRect& monitor, bool promptUp);

// Whether a window that was just disabled must be enabled again at once.
bool RefuseDisable(bool promptUp);

}  // namespace zimro
