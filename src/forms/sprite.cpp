#include "forms/sprite.h"

#include <algorithm>
#include <cstdlib>

#include "forms/form.h"
#include "forms/twips.h"

namespace forms {

Sprite::Sprite(Form& form, ControlLayout layout, Options options)
    : Control(form, layout), options_(options), bitmap_(options.bitmapResource) {
  if (options_.autoSize && bitmap_.get()) {
    SetTwipsSize(ToTwipsX(bitmap_.size().cx + 2 * BorderPixels()),
                 ToTwipsY(bitmap_.size().cy + 2 * BorderPixels()));
  }
}

HWND Sprite::CreateWindowFor(HWND parent, RECT r) {
  InvalidateRect(parent, &r, FALSE);
  return nullptr;
}

void Sprite::DrawAt(HDC dc, int x, int y) {
  const RECT bounds = PixelBounds();
  const int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  const int border = BorderPixels();
  if (border) {
    RECT frame{x, y, x + width, y + height};
    FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  const int saved = SaveDC(dc);
  SetViewportOrgEx(dc, x + border, y + border, nullptr);
  IntersectClipRect(dc, 0, 0, width - 2 * border, height - 2 * border);
  const SIZE client{width - 2 * border, height - 2 * border};
  bitmap_.PaintWithBackground(dc, client, RECT{0, 0, client.cx, client.cy}, BackColor());
  RestoreDC(dc, saved);
}

void Sprite::PaintOnForm(HDC formDc) {
  const RECT r = PixelBounds();
  DrawAt(formDc, r.left, r.top);
}

void Sprite::MovedWithoutWindow(const RECT& old) {
  HWND formWindow = form().hwnd();
  if (!formWindow || !IsWindowVisible(formWindow)) return;
  const RECT now = PixelBounds();
  const int width = now.right - now.left, height = now.bottom - now.top;
  if (width <= 0 || height <= 0) return;
  const int shift = std::max(std::abs(now.left - old.left), std::abs(now.top - old.top));
  if (shift > kMaxTrailMargin) {
    // A jump: the old place is wiped separately.
    WindowDC screen = ClientDC(formWindow);
    FillRect(screen.get(), &old, FormBrush());
    HDC image = TrailImage(width, height, 0);
    // The image keeps the margin it was made with around the picture.
    BitBlt(screen.get(), now.left, now.top, width, height, image, trailMargin_, trailMargin_,
           SRCCOPY);
    return;
  }
  // A margin of the form's colour at least as wide as the step wipes the
  // trail, and one copy per move means no frame shows a half-drawn picture.
  // Only the old and the new place together are copied: the margin on the
  // side the picture moves to would repaint what is already the form's.
  HDC image = TrailImage(width, height, std::max(shift, trailMargin_));
  const int left = std::min(now.left, old.left), top = std::min(now.top, old.top);
  WindowDC screen = ClientDC(formWindow);
  BitBlt(screen.get(), left, top, width + std::abs(now.left - old.left),
         height + std::abs(now.top - old.top), image, trailMargin_ - (now.left - left),
         trailMargin_ - (now.top - top), SRCCOPY);
}

HBRUSH Sprite::FormBrush() {
  if (!formBrush_) formBrush_.reset(CreateSolidBrush(ToColorRef(form().layout().backColor)));
  return formBrush_.get();
}

HDC Sprite::TrailImage(int width, int height, int margin) {
  if (trailDc_ && trailSize_.cx == width && trailSize_.cy == height && margin <= trailMargin_)
    return trailDc_.get();
  trailSelection_.reset();
  trailDc_.reset();
  trail_.reset();
  trailMargin_ = std::max(margin, trailMargin_);
  trailSize_ = {width, height};
  WindowDC screen = ClientDC(form().hwnd());
  const int w = width + 2 * trailMargin_, h = height + 2 * trailMargin_;
  trailDc_.reset(CreateCompatibleDC(screen.get()));
  trail_.reset(CreateCompatibleBitmap(screen.get(), w, h));
  trailSelection_ = Select(trailDc_.get(), trail_.get());
  RECT all{0, 0, w, h};
  FillRect(trailDc_.get(), &all, FormBrush());
  DrawAt(trailDc_.get(), trailMargin_, trailMargin_);
  return trailDc_.get();
}

}  // namespace forms
