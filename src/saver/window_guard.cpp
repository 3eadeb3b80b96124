/*
 * Keeps a window over its monitor in two ways: GuardMessage steps in while messages arrive, and
 * RepairWindow compares the window's present state with what it should be and puts back the
 * difference. The decisions come from the rules in cover_rules.h; the code here turns Win32 flags
 * into their types and their answers back into calls. Nothing is remembered between calls, so the
 * caller passes the rectangle and the prompt's state each time.
 */
#include "saver/window_guard.h"

#include "saver/cover_rules.h"

namespace zimro {
namespace {

SystemCommand CommandOf(WPARAM wParam) {
  // The system uses the low four bits itself: dragging a title bar sends 0xF012, which equals
  // SC_MOVE (0xF010) only once masked.
  switch (wParam & 0xFFF0) {
    case SC_SIZE: return SystemCommand::Size;
    case SC_MOVE: return SystemCommand::Move;
    case SC_MINIMIZE: return SystemCommand::Minimize;
    case SC_MAXIMIZE: return SystemCommand::Maximize;
    case SC_RESTORE: return SystemCommand::Restore;
    case SC_CLOSE: return SystemCommand::Close;
    default: return SystemCommand::Other;
  }
}

ZOrder ZOrderOf(const WINDOWPOS& pos) {
  // Tested first, because hwndInsertAfter is ignored under this flag and may hold anything. The
  // HWND_ constants come next, as they are no real windows whose style could be read.
  if (pos.flags & SWP_NOZORDER) return ZOrder::Unchanged;
  if (pos.hwndInsertAfter == HWND_TOP) return ZOrder::Top;
  if (pos.hwndInsertAfter == HWND_BOTTOM) return ZOrder::Bottom;
  if (pos.hwndInsertAfter == HWND_TOPMOST) return ZOrder::Topmost;
  if (pos.hwndInsertAfter == HWND_NOTOPMOST) return ZOrder::NotTopmost;
  return (GetWindowLongA(pos.hwndInsertAfter, GWL_EXSTYLE) & WS_EX_TOPMOST) ? ZOrder::AfterTopmost
                                                                            : ZOrder::AfterOther;
}

// The move about to be made, rewritten to what CoveringPlacement keeps of it.
void AmendWindowPos(WINDOWPOS& pos, const PixelRect& monitor) {
  // Under SWP_NOMOVE or SWP_NOSIZE the matching fields of pos mean nothing, so the present
  // rectangle fills them in and the rule gets a whole one.
  RECT now{};
  GetWindowRect(pos.hwnd, &now);
  PlacementChange change;
  change.hide = (pos.flags & SWP_HIDEWINDOW) != 0;
  change.moves = !(pos.flags & SWP_NOMOVE);
  change.sizes = !(pos.flags & SWP_NOSIZE);
  const int left = change.moves ? pos.x : now.left, top = change.moves ? pos.y : now.top;
  const int width = change.sizes ? pos.cx : now.right - now.left;
  const int height = change.sizes ? pos.cy : now.bottom - now.top;
  change.rect = {left, top, left + width, top + height};
  change.z = ZOrderOf(pos);
  const PlacementChange kept = CoveringPlacement(change, monitor);
  if (!kept.hide) pos.flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
  if (kept.moves || kept.sizes) {
    // Both flags go even if only one part changes, since position and size are both written from
    // the kept rectangle.
    pos.flags &= ~static_cast<UINT>(SWP_NOMOVE | SWP_NOSIZE);
    pos.x = kept.rect.left;
    pos.y = kept.rect.top;
    pos.cx = kept.rect.right - kept.rect.left;
    pos.cy = kept.rect.bottom - kept.rect.top;
  }
  if (kept.z == ZOrder::Topmost && change.z != ZOrder::Topmost) {
    // With SWP_NOZORDER left set, the new hwndInsertAfter would be ignored.
    pos.flags &= ~static_cast<UINT>(SWP_NOZORDER);
    pos.hwndInsertAfter = HWND_TOPMOST;
  }
}

}  // namespace

PixelRect PrimaryMonitor() {
  MONITORINFO info{};
  // GetMonitorInfoA fails unless the size is filled in beforehand.
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info))
    return {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void PlaceOver(HWND window, const PixelRect& monitor) {
  SetWindowPos(window, HWND_TOPMOST, monitor.left, monitor.top, monitor.right - monitor.left,
               monitor.bottom - monitor.top, SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// True means the message is used up and result is its answer, which happens only for a refused
// system command; after false, normal handling must still follow, for a move with the amended
// WINDOWPOS.
bool GuardMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, const PixelRect& monitor,
                  bool promptUp, LRESULT& result) {
  switch (msg) {
    case WM_SYSCOMMAND:
      if (AllowSystemCommand(CommandOf(wParam))) return false;
      result = 0;
      return true;
    case WM_WINDOWPOSCHANGING:
      AmendWindowPos(*reinterpret_cast<WINDOWPOS*>(lParam), monitor);
      return false;
    case WM_ENABLE:
      // The window is already disabled when this arrives. Enabling it sends WM_ENABLE again, with
      // a nonzero wParam, so this does not repeat itself.
      if (!wParam && RefuseDisable(promptUp)) EnableWindow(window, TRUE);
      return false;
    case WM_WINDOWPOSCHANGED:
      // A region comes with a frame change; dropped at once, not at the
      // next look for it.
      if (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_FRAMECHANGED)
        DropRegion(window);
      return false;
    default:
      return false;
  }
}

void DropRegion(HWND window) {
  RECT box{};
  // ERROR here means there is no region. The test also ends the recursion, as SetWindowRgn itself
  // sends WM_WINDOWPOSCHANGED.
  if (GetWindowRgnBox(window, &box) != ERROR) SetWindowRgn(window, nullptr, TRUE);
}

void RepairWindow(HWND window, const PixelRect& monitor, bool promptUp, bool lookAtRegion) {
  CoverLook look;
  look.visible = IsWindowVisible(window) != FALSE;
  look.minimized = IsIconic(window) != FALSE;
  look.topmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  RECT box{};
  // Without lookAtRegion a region goes unreported, and so unrepaired, in this pass.
  look.region = lookAtRegion && GetWindowRgnBox(window, &box) != ERROR;
  look.enabled = IsWindowEnabled(window) != FALSE;
  look.topLevel = GetAncestor(window, GA_PARENT) == GetDesktopWindow();
  RECT r{};
  GetWindowRect(window, &r);
  look.rect = {r.left, r.top, r.right, r.bottom};
  const CoverRepair repair = RepairCover(look, monitor, promptUp);
  if (!repair.Any()) return;
  // Goes before the placing, because a child window's coordinates count from its parent and not
  // from the screen.
  if (repair.reparent) SetParent(window, GetDesktopWindow());
  // SW_SHOWNOACTIVATE brings a minimised window back to its normal size, while SW_SHOWNA below
  // shows it in the state it has; neither activates it.
  if (repair.restore) ShowWindow(window, SW_SHOWNOACTIVATE);
  if (repair.show) ShowWindow(window, SW_SHOWNA);
  if (repair.place) PlaceOver(window, monitor);
  if (repair.raise)
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (repair.dropRegion) SetWindowRgn(window, nullptr, TRUE);
  if (repair.enable) EnableWindow(window, TRUE);
  if (repair.disable) EnableWindow(window, FALSE);
  // Wine sends a window's states to the window manager at every change of
  // its position, also one that changes nothing.
  if (repair.restate)
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace zimro
