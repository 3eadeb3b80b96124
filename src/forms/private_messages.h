#pragma once
// The numbers of the messages the forms layer posts to itself, in one place
// so that no two mean the same. Any program can post any of them: each is
// honoured only while the layer has one of its own pending, and tests that
// forge them take the numbers from here.
#include <windows.h>

namespace forms {

// A form's unload asked for with RequestUnload.
inline constexpr UINT kUnloadRequest = WM_APP + 1;
// A form's window put back where the program placed it (PlaceBack).
inline constexpr UINT kPlaceBackRequest = WM_APP + 2;
// A form's request to itself (PostOwnRequest): the saver's take-back of the
// keyboard.
inline constexpr UINT kOwnRequest = WM_APP + 20;
// The thread's sweep for windows that went without a word (to the thread,
// not to a window).
inline constexpr UINT kSweepRequest = WM_APP + 40;
// A message of the keyboard carrier's own, left in the queue a moment: its
// time dates a later take of the X focus (x_focus.cpp).
inline constexpr UINT kFocusStamp = WM_APP + 60;

}  // namespace forms
