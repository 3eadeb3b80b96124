#pragma once
// The display densities the layout tests run the saver and its dialogs at:
// the one the layouts were made at, and the larger ones Windows offers; and
// the setting that gives a process started afterwards its density.
#include <windows.h>

#include <cmath>
#include <vector>

#include "forms/registry_key.h"

namespace test_support {

struct Density {
  const char* name;
  DWORD dpi;
  // The screen's twips per pixel in single precision, as the forms layer
  // holds it; 168 DPI makes 8.57.
  float Scale() const { return 1440.0f / static_cast<float>(dpi); }
  // The same rounded to a whole number, as the program state holds it for
  // the placement arithmetic.
  int StateTwipsPerPixel() const { return static_cast<int>(std::lround(Scale())); }
  // A position or size in twips at the nearest pixel, as the forms layer
  // puts each value on its own: a half goes up (away from zero; every value
  // the tests give is positive). At 144 DPI (10 twips per pixel) and 168 DPI
  // values fall on halves.
  int Pixels(float twips) const { return static_cast<int>(std::lround(twips / Scale())); }
  // 1440 twips make a whole number of pixels: at the others every twips
  // value is a fraction of a pixel, 1440 / 168 and 1440 / 192.
  bool WholeTwipsPerPixel() const { return 1440 % dpi == 0; }
};

inline constexpr Density kDensities[] = {
    {"Dpi96", 96}, {"Dpi120", 120}, {"Dpi144", 144}, {"Dpi168", 168}, {"Dpi192", 192}};

// The rows of kDensities whose twips per pixel are not whole.
inline std::vector<Density> FractionalDensities() {
  std::vector<Density> rows;
  for (const Density& d : kDensities)
    if (!d.WholeTwipsPerPixel()) rows.push_back(d);
  return rows;
}

// The screen's density (Control Panel\Desktop LogPixels) that every process
// started afterwards takes; a running process keeps the one it started with.
inline void SetLogPixels(DWORD dpi) {
  auto [key, rc] = forms::CreateKey(HKEY_CURRENT_USER, "Control Panel\\Desktop", KEY_SET_VALUE);
  if (rc != ERROR_SUCCESS) return;
  RegSetValueExA(key.get(), "LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                 sizeof dpi);
}

// A density for as long as it lives, and 96 again afterwards, however the
// case that holds it ends.
class LogPixelsScope {
 public:
  explicit LogPixelsScope(DWORD dpi) { SetLogPixels(dpi); }
  ~LogPixelsScope() { SetLogPixels(96); }
  LogPixelsScope(const LogPixelsScope&) = delete;
  LogPixelsScope& operator=(const LogPixelsScope&) = delete;
};

}  // namespace test_support
