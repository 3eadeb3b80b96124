#include "preview/snapshot.h"

#include <windows.h>

#include "forms/app.h"
#include "forms/form.h"
#include "forms/gdi.h"

namespace zimro {

void SnapshotScreen(forms::PictureBox& box) {
  // The box's DC is taken while AutoRedraw is on, so the copy lands in the
  // persistent image rather than on the window.
  box.SetAutoRedraw(true);
  // Without the display's DC the box keeps its background: a preview
  // without the snapshot, rather than a copy from nowhere.
  if (forms::UniqueDC display(CreateDCA("DISPLAY", "", "", nullptr)); display) {
    HDC target = box.hDC();
    const int boxWidth = forms::ToPixelsX(box.Width());
    const int boxHeight = forms::ToPixelsY(box.Height());
    const int screenWidth = forms::ToPixelsX(forms::Screen::Width());
    const int screenHeight = forms::ToPixelsY(forms::Screen::Height());
    // The preview is a many-times reduction: averaging keeps text and edges
    // recognisable where dropping pixels would leave noise. HALFTONE wants
    // the brush origin reset after it is chosen.
    SetStretchBltMode(target, HALFTONE);
    SetBrushOrgEx(target, 0, 0, nullptr);
    StretchBlt(target, 0, 0, boxWidth, boxHeight, display.get(), 0, 0, screenWidth, screenHeight,
               SRCCOPY);
  }
  box.SetAutoRedraw(false);
}

}  // namespace zimro
