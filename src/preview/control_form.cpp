#include "preview/control_form.h"

#include <windows.h>

#include <cstdint>

#include "preview/snapshot.h"
#include "startup/host_window.h"
#include "startup/program_state.h"

namespace zimro {
namespace {

// Pixels to twips in 32-bit integers; wraps rather than overflowing.
std::int32_t PixelsToTwips(std::int32_t pixels, std::int16_t twipsPerPixel) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(pixels) *
                                   static_cast<std::uint32_t>(twipsPerPixel));
}

}  // namespace

ControlForm::ControlForm()
    : Form(forms::FormLayout{.caption = "Zimro Screen Saver Demo",
                           .clientWidth = 4140,
                           .clientHeight = 1800,
                           .border = forms::BorderStyle::None,
                           .controlBox = false,
                           .showInTaskbar = false,
                           .backColor = 0x00C0C0C0,
                           .font = {.face = "MS Sans Serif", .points = 9.75f, .bold = true}}),
      Timer1(*this, 400, true, [this] { Timer1_Timer(); }),
      Picture1(*this, {.left = 120, .top = 0, .width = 1932, .height = 1080, .backColor = 0x00FF0000},
               {.border = forms::PictureBorder::None}) {
  Msghook1.onMessage = [this](UINT message, WPARAM wParam, LPARAM lParam) {
    Msghook1_Message(message, wParam, lParam);
  };
}

void ControlForm::Form_Load() {
  ProgramState& state = State();
  Msghook1.SetWindow(Picture1.hwnd());
  // The box has to survive its WM_CLOSE: the report takes it back under
  // this form, where the next tick ends the run. Passed on, the default
  // handling would destroy it while the host still shows it.
  Msghook1.Subscribe(WM_CLOSE, true, forms::Delivery::Consume);

  HWND host = HostWindowHandle();
  // A failed call leaves the rectangle as it was.
  RECT client{state.HostRect.left, state.HostRect.top, state.HostRect.right,
              state.HostRect.bottom};
  GetClientRect(host, &client);
  state.HostRect = {client.left, client.top, client.right, client.bottom};

  const std::int32_t width =
      PixelsToTwips(state.HostRect.right - state.HostRect.left, state.TwipsPerPixelX);
  const std::int32_t height =
      PixelsToTwips(state.HostRect.bottom - state.HostRect.top, state.TwipsPerPixelY);
  // Still a child of this hidden form, so nothing shows yet.
  Picture1.Move(0, 0, static_cast<float>(width), static_cast<float>(height));
  SnapshotScreen(Picture1);
  // Same position and size, now in the host's client area, which it covers.
  SetParent(Picture1.hwnd(), host);
  state.PreviewAttached = kTrue;
}

void ControlForm::Msghook1_Message(UINT message, WPARAM, LPARAM) {
  if (message != WM_CLOSE) return;
  SetParent(Picture1.hwnd(), hwnd());
  State().PreviewAttached = kFalse;
}

// Ends the run once the box is back, or once the host window has gone.
void ControlForm::Timer1_Timer() {
  const ProgramState& state = State();
  if (state.PreviewAttached != kTrue || !IsWindow(HostWindowHandle())) Unload();
}

}  // namespace zimro
