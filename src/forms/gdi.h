/*
 * Ties each GDI handle to the call that gives it back, so that leaving a scope undoes what was
 * acquired in it. Locals go in reverse order, so a selection declared after its DC and its font
 * ends before either of them.
 */
#pragma once
// Owners for the GDI handles the program uses.
#include <windows.h>

#include "forms/unique_handle.h"

namespace forms {

struct DeleteDcDeleter { void operator()(HDC dc) const { DeleteDC(dc); } };
struct GdiObjectDeleter { void operator()(HGDIOBJ object) const { DeleteObject(object); } };
struct ReleaseDcDeleter {
  // Must be the window that was given to GetDC; null stands for the screen.
  HWND window = nullptr;
  void operator()(HDC dc) const { ReleaseDC(window, dc); }
};
// Puts the previously selected object back into its DC.
struct RestoreObjectDeleter {
  HDC dc = nullptr;
  void operator()(HGDIOBJ previous) const { SelectObject(dc, previous); }
};

using UniqueDC = unique_handle<HDC, DeleteDcDeleter>;
using UniqueBitmap = unique_handle<HBITMAP, GdiObjectDeleter>;
using UniqueFont = unique_handle<HFONT, GdiObjectDeleter>;
using UniqueBrush = unique_handle<HBRUSH, GdiObjectDeleter>;
using UniquePen = unique_handle<HPEN, GdiObjectDeleter>;
using WindowDC = unique_handle<HDC, ReleaseDcDeleter>;
using SelectedObject = unique_handle<HGDIOBJ, RestoreObjectDeleter>;

inline WindowDC ClientDC(HWND window) {
  return WindowDC(::GetDC(window), ReleaseDcDeleter{window});
}
// The whole screen's DC, for measuring.
inline WindowDC ScreenDC() { return ClientDC(nullptr); }
// Reset an earlier selection on the same DC before calling this again, as Label::SelectTextFont
// does; otherwise the outgoing font is recorded as the one to put back.
inline SelectedObject Select(HDC dc, HGDIOBJ object) {
  return SelectedObject(::SelectObject(dc, object), RestoreObjectDeleter{dc});
}

// BeginPaint/EndPaint as one object.
class PaintScope {
 public:
  // BeginPaint also validates the update region, without which WM_PAINT would keep coming.
  explicit PaintScope(HWND window) : window_(window) { dc_ = BeginPaint(window, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  ~PaintScope() { EndPaint(window_, &ps_); }
  HDC dc() const { return dc_; }
  const RECT& rect() const { return ps_.rcPaint; }

 private:
  HWND window_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

}  // namespace forms
