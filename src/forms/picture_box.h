#pragma once
// PictureBox: a picture in a window of its own; and the program's bitmaps.
#include <windows.h>

#include "forms/control.h"

namespace forms {

enum class PictureBorder { None, FixedSingle };

// How a picture looks, drawn in a window of its own or on its form's surface.
struct PictureOptions {
  PictureBorder border = PictureBorder::None;
  int bitmapResource = 0;  // drawn at the client origin
  bool autoSize = false;   // fit the bitmap plus the border
  int BorderPixels() const { return border == PictureBorder::FixedSingle ? 1 : 0; }
};

// A bitmap resource of the program, drawn at the client origin; none for 0.
class ResourceBitmap {
 public:
  explicit ResourceBitmap(int resource);
  HBITMAP get() const { return bitmap_.get(); }
  SIZE size() const { return size_; }
  // False when a bitmap was asked for and could not be loaded.
  bool Loaded() const { return bitmap_ || !resource_; }
  // Fills `area` of a client of size `client`: the bitmap, and the
  // background colour where the bitmap leaves it uncovered.
  void PaintWithBackground(HDC dc, SIZE client, const RECT& area, OleColor back) const;

 private:
  int resource_;
  UniqueBitmap bitmap_;
  SIZE size_{};
};

// A picture box: background colour, an optional bitmap, and an optional
// persistent image behind its client area that AutoRedraw draws into.
class PictureBox : public Control {
 public:
  using Options = PictureOptions;
  PictureBox(Form& form, ControlLayout layout, Options options);
  ~PictureBox() override;
  // Its window class, registered once (see Form::RegisterClasses).
  static bool RegisterWindowClass();

  // On: hDC() draws into the persistent image (created at the client size).
  // Off: hDC() draws on the window. The image stays and is what the box paints.
  void SetAutoRedraw(bool on);
  bool AutoRedraw() const { return autoRedraw_; }
  HDC hDC();
  // The persistent image, for tests and for painting elsewhere.
  HBITMAP PersistentImage() const { return image_.get(); }
  SIZE ClientPixels() const;
  void Paint(HDC dc, const RECT& area);
  HBRUSH OnColor(HDC) override { return nullptr; }

 protected:
  HWND CreateWindowFor(HWND parent, RECT pixels) override;
  bool Ready() const override { return bitmap_.Loaded(); }

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  int BorderPixels() const { return options_.BorderPixels(); }
  // False when the image could not be made; the box then has none.
  bool EnsureImage();

  Options options_;
  ResourceBitmap bitmap_;
  bool autoRedraw_ = false;
  UniqueBitmap image_;
  UniqueDC imageDc_;
  SelectedObject imageSelection_;
  SIZE imageSize_{};
  WindowDC windowDc_;
};

}  // namespace forms
