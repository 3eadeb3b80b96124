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
  HDC image = TrailImage(width, height, shift > kMaxTrailMargin ? 0 : shift);
  if (!image || shift > kMaxTrailMargin) {
    // A jump: the old place is wiped separately. Without the image (the
    // system had no memory for it) the picture is drawn straight onto the
    // form the same way, at the cost of a frame that shows it half drawn.
    WindowDC screen = ClientDC(formWindow);
    if (!screen) return;
    FillRect(screen.get(), &old, FormBrush());
    if (!image) {
      DrawAt(screen.get(), now.left, now.top);
      return;
    }
    // The image keeps the margin it was made with around the picture.
    BitBlt(screen.get(), now.left, now.top, width, height, image, trailMargin_, trailMargin_,
           SRCCOPY);
    return;
  }
  // A margin of the form's colour at least as wide as the step wipes the
  // trail, and one copy per move means no frame shows a half-drawn picture.
  // Only the old and the new place together are copied: the margin on the
  // side the picture moves to would repaint what is already the form's.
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
  trailSize_ = {};
  // All of the image or none of it, tried again at the next move.
  const int newMargin = std::max(margin, trailMargin_);
  const int w = width + 2 * newMargin, h = height + 2 * newMargin;
  WindowDC screen = ClientDC(form().hwnd());
  if (!screen) return nullptr;
  UniqueDC dc(CreateCompatibleDC(screen.get()));
  UniqueBitmap bitmap(dc ? CreateCompatibleBitmap(screen.get(), w, h) : nullptr);
  HBRUSH back = FormBrush();
  if (!bitmap || !back) return nullptr;
  SelectedObject selection = Select(dc.get(), bitmap.get());
  if (!selection) return nullptr;
  trailMargin_ = newMargin;
  trailSize_ = {width, height};
  RECT all{0, 0, w, h};
  FillRect(dc.get(), &all, back);
  DrawAt(dc.get(), trailMargin_, trailMargin_);
  trail_ = std::move(bitmap);
  trailDc_ = std::move(dc);
  trailSelection_ = std::move(selection);
  return trailDc_.get();
}

}  // namespace forms
