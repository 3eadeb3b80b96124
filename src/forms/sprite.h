#pragma once
// A picture drawn on its form's surface, not in a child window: input falls on
// the form, and a move repaints at once just what it leaves and enters (under
// Wine a form repainted on every tick of a fast timer loses pointer input).
#include <windows.h>

#include "forms/picture_box.h"
#include "forms/gdi.h"

namespace forms {

class Sprite : public Control {
 public:
  using Options = PictureOptions;
  Sprite(Form& form, ControlLayout layout, Options options);

  HBRUSH OnColor(HDC) override { return nullptr; }
  void PaintOnForm(HDC formDc) override;

 protected:
  HWND CreateWindowFor(HWND parent, RECT pixels) override;
  bool Windowless() const override { return true; }
  bool Ready() const override { return bitmap_.Loaded(); }
  void MovedWithoutWindow(const RECT& old) override;

 private:
  int BorderPixels() const { return options_.BorderPixels(); }
  // Draws the picture (border, bitmap, background) with its top-left at x, y.
  void DrawAt(HDC dc, int x, int y);
  // The picture drawn once inside a margin of the form's colour, for moves.
  HDC TrailImage(int width, int height, int margin);
  HBRUSH FormBrush();
  static constexpr int kMaxTrailMargin = 16;

  Options options_;
  ResourceBitmap bitmap_;
  UniqueBrush formBrush_;
  UniqueBitmap trail_;
  UniqueDC trailDc_;
  SelectedObject trailSelection_;
  SIZE trailSize_{};
  // Grows to the largest step seen: every pixel of it is copied on every move.
  int trailMargin_ = 0;
};

}  // namespace forms
