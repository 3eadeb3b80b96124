#include "saver/monitor_cover.h"

#include <windows.h>

#include "saver/frm_saver.h"

namespace zimro {

MonitorCover::MonitorCover(FrmSaver& saver, const PixelRect& monitor)
    : Form(forms::FormLayout{.caption = "",
                           .border = forms::BorderStyle::None,
                           .showInTaskbar = false,
                           .icon = false,
                           .backColor = 0x00000000,
                           .dialogKeys = false}),
      saver_(saver),
      monitor_(monitor) {
  SetOwner(saver.hwnd());
}

void MonitorCover::Form_Load() {
  SetWindowPos(hwnd(), HWND_TOPMOST, monitor_.left, monitor_.top, monitor_.right - monitor_.left,
               monitor_.bottom - monitor_.top, SWP_NOACTIVATE);
}

void MonitorCover::Form_Click() { saver_.RequestUnload(); }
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
