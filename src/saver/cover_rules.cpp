#include "saver/cover_rules.h"

namespace zimro {
namespace {

bool Same(const PixelRect& a, const PixelRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

bool AllowSystemCommand(SystemCommand command) {
  switch (command) {
    case SystemCommand::Size:
    case SystemCommand::Move:
    case SystemCommand::Minimize:
    case SystemCommand::Maximize:
    case SystemCommand::Restore:
      return false;
    case SystemCommand::Close:
    case SystemCommand::Other:
      return true;
  }
  return true;
}

PlacementChange CoveringPlacement(const PlacementChange& change, const PixelRect& monitor) {
  PlacementChange kept = change;
  kept.hide = false;
  if (change.moves || change.sizes) {
    // A move alone keeps the size it has, which is the monitor's already
    // while the window covers it: either way it ends over the monitor.
    const bool onMonitor = change.sizes ? Same(change.rect, monitor)
                                        : change.rect.left == monitor.left &&
                                              change.rect.top == monitor.top;
    if (!onMonitor) {
      kept.moves = kept.sizes = true;
      kept.rect = monitor;
    }
  }
  switch (change.z) {
    case ZOrder::Bottom:
    case ZOrder::NotTopmost:
    case ZOrder::AfterOther:
      kept.z = ZOrder::Topmost;
      break;
    default:
      break;
  }
  return kept;
}

CoverRepair RepairCover(const CoverLook& look, const PixelRect& monitor, bool promptUp) {
  CoverRepair repair;
  repair.reparent = !look.topLevel;
  repair.restore = look.minimized;
  repair.show = !look.visible;
  repair.place = repair.reparent || repair.restore || !Same(look.rect, monitor);
  repair.raise = !repair.place && (!look.topmost || repair.show);
  repair.dropRegion = look.region;
  repair.enable = !promptUp && !look.enabled;
  repair.disable = promptUp && look.enabled;
  // While the prompt is up another window of ours has the focus, and a
  // window manager may then take a full-screen window out of its topmost
  // layer, unasked (to show the focused window above it), and say so only
  // in a property the system keeps from the program: the window asks for
  // its states again at every look. A place or a raise asks with it.
  repair.restate = promptUp && !repair.place && !repair.raise;
  return repair;
}

bool RefuseDisable(bool promptUp) { return !promptUp; }

}  // namespace zimro
