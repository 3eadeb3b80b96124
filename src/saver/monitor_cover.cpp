#include "saver/monitor_cover.h"

#include <windows.h>

#include "saver/frm_saver.h"
#include "saver/window_guard.h"

namespace zimro {

MonitorCover::MonitorCover(FrmSaver& saver, const PixelRect& monitor, Kind kind)
    : Form(forms::FormLayout{.caption = "",
                           .border = forms::BorderStyle::None,
                           .showInTaskbar = false,
                           .icon = false,
                           .backColor = 0x00000000,
                           .dialogKeys = false}),
      saver_(saver),
      monitor_(monitor),
      kind_(kind) {
  SetOwner(saver.hwnd());
}

void MonitorCover::Form_Load() { PlaceOver(hwnd(), monitor_); }

void MonitorCover::ShowCover() {
  if (kind_ == Kind::Monitor) {
    Show();
    return;
  }
  // Wine leaves a popup of this size unmanaged as long as it is never
  // activated: no window manager then puts its panels above it.
  Load();
  if (IsLoaded()) ShowWindow(hwnd(), SW_SHOWNA);
}

bool MonitorCover::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (saver_.KeepCursorBare(msg, result)) return true;
  if (msg == WM_MOUSEACTIVATE && kind_ == Kind::Strip) {
    result = MA_NOACTIVATE;  // the click still asks the saver to close
    return true;
  }
  if (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && saver_.PromptUp())
    saver_.GiveKeyboardSoon();
  // Guarded as the saver's window is, from the moment it is up.
  return IsLoaded() && IsWindowVisible(hwnd()) &&
         GuardMessage(hwnd(), msg, wParam, lParam, monitor_, saver_.PromptUp(), result);
}

void MonitorCover::Form_Click() { saver_.RequestUnload(); }
void MonitorCover::Form_DblClick(int) { saver_.RequestUnload(); }
void MonitorCover::Form_KeyDown(int, int) { saver_.RequestUnload(); }
void MonitorCover::Form_KeyPress(int) { saver_.RequestUnload(); }
void MonitorCover::Form_MouseDown(int, int, float, float) { saver_.RequestUnload(); }

void MonitorCover::Form_MouseMove(int, int, float x, float y) {
  // The saver's rule sees positions in the virtual screen, as its own are.
  saver_.PointerMovedTo(x + forms::ToTwipsX(monitor_.left), y + forms::ToTwipsY(monitor_.top));
}

forms::UnloadDecision MonitorCover::Form_QueryUnload(forms::UnloadMode mode) {
  if (mode == forms::UnloadMode::Code) return forms::UnloadDecision::Proceed;
  saver_.RequestUnload();
  return forms::UnloadDecision::Cancel;
}

}  // namespace zimro
