/*
 * Keeps a control's place, colours and enabled state in members, so they can be set before a
 * window exists; Create then builds the window from them through the subclass's CreateWindowFor.
 * Later changes go to the members first and then to the window, if there is one. Text lives in the
 * window alone.
 */
#include "forms/control.h"

#include "forms/form.h"
#include "forms/twips.h"

namespace forms {
namespace {

// Size is converted apart from position, so a control keeps its pixel width and height wherever it
// stands; the Move without a size relies on this.
RECT PixelRect(float left, float top, float width, float height) {
  const int l = ToPixelsX(left), t = ToPixelsY(top);
  return RECT{l, t, l + ToPixelsX(width), t + ToPixelsY(height)};
}

}  // namespace

Control::Control(Form& form, ControlLayout layout, WindowRole role)
    : Window(role), form_(form), layout_(layout), id_(form.NextControlId()), left_(layout.left),
      top_(layout.top), width_(layout.width), height_(layout.height),
      foreColor_(layout.foreColor.value_or(form.layout().foreColor)),
      backColor_(layout.backColor.value_or(form.layout().backColor)) {
  form.Add(this);
}

HFONT Control::font() { return layout_.font ? form_.Font(*layout_.font) : form_.DefaultFont(); }

bool Control::Create() {
  if (!Ready()) return false;
  hwnd_ = CreateWindowFor(form_.hwnd(), PixelRect(left_, top_, width_, height_));
  if (!hwnd_) return Windowless();
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
  if (!layout_.enabled) EnableWindow(hwnd_, FALSE);
  return true;
}

void Control::ApplyPosition() {
  if (!hwnd_) return;
  const RECT r = PixelBounds();
  SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT Control::PixelBounds() const { return PixelRect(left_, top_, width_, height_); }

void Control::Move(float left, float top) {
  // Taken before the fields change: MovedWithoutWindow gets the old rectangle, while PixelBounds
  // by then gives the new one.
  const RECT old = PixelBounds();
  left_ = left;
  top_ = top;
  if (!hwnd_) {
    MovedWithoutWindow(old);
    return;
  }
  // Moving without resizing lets the system copy the control's pixels
  // instead of repainting it.
  SetWindowPos(hwnd_, nullptr, ToPixelsX(left), ToPixelsY(top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::Move(float left, float top, float width, float height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyPosition();
}

bool Control::Enabled() const { return hwnd_ ? IsWindowEnabled(hwnd_) != FALSE : layout_.enabled; }
void Control::SetEnabled(bool enabled) {
  layout_.enabled = enabled;
  if (hwnd_) EnableWindow(hwnd_, enabled);
}
void Control::SetFocus() {
  if (hwnd_) ::SetFocus(hwnd_);
}

std::string Control::Text() const {
  if (!hwnd_) return {};
  const int length = GetWindowTextLengthA(hwnd_);
  // One more than the length, for the terminating null: a length of 5 allocates 6 and is cut back
  // to 5. A failed read gives an empty string.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(hwnd_, text.data(), length + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

void Control::SetText(const std::string& text) {
  if (hwnd_) SetWindowTextA(hwnd_, text.c_str());
}

void Control::SetForeColor(OleColor color) {
  foreColor_ = color;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

HBRUSH Control::OnColor(HDC dc) {
  SetTextColor(dc, ToColorRef(foreColor_));
  SetBkColor(dc, ToColorRef(backColor_));
  // Made on the first call and kept, so it goes on holding the backColor_ of that moment.
  if (!brush_) brush_.reset(CreateSolidBrush(ToColorRef(backColor_)));
  return brush_.get();
}

}  // namespace forms
