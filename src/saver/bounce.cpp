#include "saver/bounce.h"

#include "startup/single_precision.h"

namespace zimro {

namespace {

// Steps stay 16-bit; negating the (never used) -32768 wraps instead of
// overflowing.
std::int16_t Negated(std::int16_t step) { return static_cast<std::int16_t>(-step); }

}  // namespace

BouncePosition BounceStep(const BounceGeometry& geometry, BounceState& state) {
  // The right and bottom checks let the picture pass the edge by up to one
  // step; the left and top checks turn it once it has reached 0.
  if (state.movingRight && AsSingle(geometry.width + geometry.left) > geometry.screenWidth) {
    state.stepX = Negated(state.stepX);
    state.movingRight = false;
  }
  if (!state.movingRight && geometry.left < 1.0f) {
    state.stepX = Negated(state.stepX);
    state.movingRight = true;
  }
  if (state.movingDown && AsSingle(geometry.height + geometry.top) > geometry.screenHeight) {
    state.stepY = Negated(state.stepY);
    state.movingDown = false;
  }
  if (!state.movingDown && geometry.top < 1.0f) {
    state.stepY = Negated(state.stepY);
    state.movingDown = true;
  }
  return {AsSingle(geometry.left + static_cast<float>(state.stepX)),
          AsSingle(geometry.top + static_cast<float>(state.stepY))};
}

}  // namespace zimro
