#pragma once
// The X server's keyboard focus, under Wine.

#include <windows.h>

namespace forms {

// Puts the X server's keyboard focus on a window of this thread, so that the
// keys the user types reach this thread whatever the window manager did with
// the focus. It leaves the thread's activation and focus as they were, and
// does nothing while no window of the thread is active, while the manager's
// own offer of the focus to the active window holds (NoteXFocusMessage), or
// on Windows.
// `windowWent`: where a window of ours just went, which a manager may answer
// by handing the focus to another program: the request is dated now.
void TakeXFocus(bool windowWent = false);

// For the looks of a window that stays up: takes the X focus again a few
// times in the moment after it was last taken, when a window manager may
// still hand it on to the window it had before (as one does when a window
// goes), unless the manager offered it to a window of ours meanwhile. Costs
// nothing once that moment is over.
void KeepXFocus();

// For a window that comes up over another program's window and takes the
// keyboard from it: while it is the active window, a window manager's offer
// of the X focus to it does not end the takes of KeepXFocus but starts them
// again, the first a few milliseconds later and all dated now. A manager
// that had the other program's window focused may hand the focus back to it
// as it offers it to ours, dated after its offer: fvwm gives the focus that
// a window it does not manage (the carrier) took from a window back to that
// one when the pointer enters a window it manages, as it does when it maps
// the new window under the pointer after it saw the carrier take the focus
// (late, on a loaded machine). Nothing on Windows.
void KeepXFocusThroughOffers(HWND window);

// Before a window of ours goes: takes the X focus off it, if it is the
// active window. Destroyed with the X focus, the window leaves the focus to
// the X server and then to the window manager, which hands it to a window
// of its choosing, another program's at times (openbox, after a message
// box): the keys typed next would go there. Where a window manager ever
// offered a window of ours the focus, it waits about 40 ms for the
// manager's answer and takes the focus once more, dated after it, leaving
// the activation with the carrier: whoever opened the window gives it the
// keyboard back (GiveKeyboard) once it went.
void TakeXFocusBeforeGoing(HWND window);

// After a window of ours went: holds the X focus for a moment, taking it
// back every few milliseconds, and handles no message posted meanwhile. A
// manager may still pass the focus of the window that went, and xfwm4 does
// so whenever it had no window of ours focused, to the topmost it can focus
// in that window's layer or below: another program's, the full-screen saver
// lying above. Costs about 80 ms; nothing on Windows, with no window of the
// thread active, or where no window manager ever offered a window of ours
// the focus.
void HoldXFocusAWhile();

// For the window procedures of ours, on every message: notes Wine's offer of
// the X focus from the window manager (the manager asked the window to take
// it, and Wine gave it to the window's own X window, where the manager sees
// it) and the window's deactivation. While the window that was offered the
// focus stays active, the X focus is not taken from it: Wine then says when
// another program takes it, by deactivating the window.
void NoteXFocusMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

// Whether the carrier became the active window since the last call, other
// than on the way of taking the focus: a window of ours hidden or disabled
// by someone else hands the activation to the next window the system
// finds, which can be the carrier, and the keyboard must go back.
bool CarrierActivatedAside();

// For every loop that takes messages from the thread's queue, before it
// hands one on: a take of the X focus puts the thread's focus on the
// carrier for a moment, and a key the system queued then is addressed to
// the carrier, which would drop it. It goes to the window that has the
// focus now.
void RouteCarrierKey(MSG& msg);

// Whether `window` is the one that carries the X focus: no window the user
// sees, and never disabled.
bool IsKeyboardCarrier(HWND window);

}  // namespace forms
