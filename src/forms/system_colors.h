#pragma once
// The system's colours as OLE colours (0x80000000 | a COLOR_ index), which
// follow the user's colour scheme where a fixed 0x00BBGGRR would not.
#include <windows.h>

namespace forms {

// The mark of a system colour, and the bits below it that hold its index.
inline constexpr unsigned long kSystemColorMark = 0x80000000UL;
inline constexpr unsigned long kSystemColorIndex = 0xFFUL;

constexpr unsigned long SystemColor(int index) {
  return kSystemColorMark | static_cast<unsigned long>(index);
}

inline constexpr unsigned long kWindowColor = SystemColor(COLOR_WINDOW);
inline constexpr unsigned long kWindowTextColor = SystemColor(COLOR_WINDOWTEXT);
inline constexpr unsigned long kButtonFaceColor = SystemColor(COLOR_BTNFACE);
inline constexpr unsigned long kButtonShadowColor = SystemColor(COLOR_BTNSHADOW);
inline constexpr unsigned long kButtonTextColor = SystemColor(COLOR_BTNTEXT);

}  // namespace forms
