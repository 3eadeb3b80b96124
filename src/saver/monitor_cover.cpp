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

bool MonitorCover::ShowCover() {
  if (kind_ == Kind::Monitor) return Show();
  // Wine leaves a popup of this size unmanaged as long as it is never
  // activated: no window manager then puts its panels above it.
  if (!Load()) return false;
  if (IsLoaded()) ShowWindow(hwnd(), SW_SHOWNA);
  return true;
}

bool MonitorCover::Form_SetCursor() { return saver_.KeepCursorBare(); }

// A strip is never activated; the click still asks the saver to close.
bool MonitorCover::Form_MouseActivates() { return kind_ != Kind::Strip; }

void MonitorCover::Form_Activate(bool active) {
  if (active && saver_.PromptUp()) saver_.RetakeKeyboardSoon();
}

// Guarded as the saver's window is, from the moment it is up.
bool MonitorCover::Form_Filter(const forms::WindowMessage& m, LRESULT& result) {
  return IsLoaded() && IsWindowVisible(hwnd()) &&
         GuardMessage(hwnd(), m.msg, m.wParam, m.lParam, monitor_, saver_.PromptUp(), result);
}

void MonitorCover::Form_Click() { saver_.RequestUnload(); }
void MonitorCover::Form_DblClick(const forms::MouseEvent&) { saver_.RequestUnload(); }
void MonitorCover::Form_KeyDown(int, int) { saver_.RequestUnload(); }
void MonitorCover::Form_KeyPress(int) { saver_.RequestUnload(); }
void MonitorCover::Form_MouseDown(const forms::MouseEvent&) { saver_.RequestUnload(); }

void MonitorCover::Form_MouseMove(const forms::MouseEvent& mouse) {
  // The saver's rule sees positions in the virtual screen, as its own are.
  saver_.PointerMovedTo(mouse.x + forms::ToTwipsX(monitor_.left),
                        mouse.y + forms::ToTwipsY(monitor_.top));
}

forms::UnloadDecision MonitorCover::Form_QueryUnload(forms::UnloadMode mode) {
  if (mode == forms::UnloadMode::Code) return forms::UnloadDecision::Proceed;
  saver_.RequestUnload();
  return forms::UnloadDecision::Cancel;
}

}  // namespace zimro
