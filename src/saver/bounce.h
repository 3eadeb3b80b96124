#pragma once
// One tick of the bouncing picture. No <windows.h>.
#include <cstdint>

namespace zimro {

// The four values the tick keeps between ticks. On each axis the flag and the
// sign of the step change together.
struct BounceState {
  std::int16_t stepX = 40;
  std::int16_t stepY = 40;
  bool movingRight = true;
  bool movingDown = true;
};

// What the tick reads afresh each time, all in single-precision twips.
struct BounceGeometry {
  float left, top, width, height;
  float screenWidth, screenHeight;
};

struct BouncePosition {
  float left, top;
};

// Right, left, bottom, top checks in this order, each seeing the flags as
// the one before left them; then the move by the (possibly new) steps.
BouncePosition BounceStep(const BounceGeometry& geometry, BounceState& state);

}  // namespace zimro
