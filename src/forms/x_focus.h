#pragma once
// The X server's keyboard focus, under Wine.

#include <windows.h>

namespace forms {

// Puts the X server's keyboard focus on a window of this thread, so that the
// keys the user types reach this thread whatever the window manager did with
// the focus. It leaves the thread's focus on the window of its own that it
// took it from. Does nothing on Windows.
void TakeXFocus();

// Whether `window` is the one that carries the X focus: no window the user
// sees, and never disabled.
bool IsKeyboardCarrier(HWND window);

}  // namespace forms
