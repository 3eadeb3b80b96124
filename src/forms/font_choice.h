#pragma once
// Fonts by face and point size, and the faces that stand in where a face is
// missing or does not scale to the screen's density.
#include <windows.h>

#include "forms/gdi.h"

namespace forms {

struct FontStyle {
  const char* face = "MS Sans Serif";
  float points = 8.25f;
  bool bold = false;
  // Used where `face` is not installed, and may have stand-ins of its own;
  // without one the font mapper picks the nearest face, which need not fit.
  const FontStyle* standIn = nullptr;
};

// Whether a font family of exactly this name is installed.
bool FontInstalled(const char* face);

// The font for `style` at the screen's density: its face, or a stand-in
// that keeps the layouts' lines as they were made at 96 DPI. `style`'s own
// stand-ins are the caller's to try first.
UniqueFont CreateFontFor(const FontStyle& style);

}  // namespace forms
