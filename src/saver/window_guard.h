#pragma once
// The saver's guarding decisions (saver/cover_rules) carried out on its
// window and its covers: read what another program changed, refuse it as it
// happens where the system asks first, and put back the rest.
#include <windows.h>

#include "startup/pixel_rect.h"

namespace zimro {

// The primary monitor's rectangle, in pixels.
PixelRect PrimaryMonitor();

// For a covering window's procedure, before anything else: true when the
// message was answered here (`result` is its answer).
bool GuardMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, const PixelRect& monitor,
                  bool promptUp, LRESULT& result);

// Puts back what was changed all the same; cheap when nothing was. Under
// Wine the window's region is the one thing the system has to be asked for
// (a request to its server, waking it), so it is looked at only when
// `lookAtRegion`.
void RepairWindow(HWND window, const PixelRect& monitor, bool promptUp, bool lookAtRegion);

// Takes away a region someone gave the window.
void DropRegion(HWND window);

// Over `monitor`, at the top of the topmost band, without taking the
// activation.
void PlaceOver(HWND window, const PixelRect& monitor);

}  // namespace zimro
