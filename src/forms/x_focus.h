#pragma once
// The X server's keyboard focus, under Wine.

#include <windows.h>

namespace forms {

// Puts the X server's keyboard focus on a window of this thread, so that the
// keys the user types reach this thread whatever the window manager did with
// the focus. It leaves the thread's activation and focus as they were, and
// does nothing while no window of the thread is active, or on Windows.
void TakeXFocus();

// Whether `window` is the one that carries the X focus: no window the user
// sees, and never disabled.
bool IsKeyboardCarrier(HWND window);

}  // namespace forms
