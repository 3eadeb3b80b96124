#pragma once
// A rectangle in screen pixels, laid out as a Win32 RECT, for the window-free
// logic that every subsystem shares. No <windows.h>.
#include <cstdint>

namespace zimro {

struct PixelRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

}  // namespace zimro
