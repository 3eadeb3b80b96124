#pragma once
// The X server's keyboard focus, under Wine.

#include <windows.h>

namespace forms {

// Puts the X server's keyboard focus on a window of this thread, so that the
// keys the user types reach this thread whatever the window manager did with
// the focus. It leaves the thread's activation and focus as they were, and
// does nothing while no window of the thread is active, or on Windows.
void TakeXFocus();

// Under Wine, asks its X11 driver, for this program alone and from its next
// start on, to mark the program's windows as taking the keyboard when the
// window manager offers it (the input hint), unless a value is there
// already: with it the X focus goes on from the carrier to the window that
// is active, where the manager sees it (and its keys for closing a window
// work), and Wine hears when another program takes it. Does nothing on
// Windows; a refused write changes nothing.
void AskWineForInputHint();

// Whether `window` is the one that carries the X focus: no window the user
// sees, and never disabled.
bool IsKeyboardCarrier(HWND window);

}  // namespace forms
