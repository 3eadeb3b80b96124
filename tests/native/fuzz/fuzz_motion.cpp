// The bounce step and the pointer rule with extreme floats (infinities, NaN,
// huge and tiny values): no undefined behaviour, the step keeps its size and
// its flag, and the pointer rule records only what it was given.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "saver/bounce.h"
#include "saver/pointer_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  float f[8] = {};
  std::memcpy(f, data, std::min(size, sizeof f));
  zimro::BounceState state;
  if (size > sizeof f) {
    state.movingRight = data[sizeof f] & 1;
    state.movingDown = data[sizeof f] & 2;
    state.stepX = state.movingRight ? 40 : -40;
    state.stepY = state.movingDown ? 40 : -40;
  }
  for (int tick = 0; tick < 4; ++tick) {
    const zimro::BouncePosition p =
        zimro::BounceStep({f[0], f[1], f[2], f[3], f[4], f[5]}, state);
    if (state.movingRight != (state.stepX == 40) || state.movingDown != (state.stepY == 40))
      std::abort();
    if ((state.stepX != 40 && state.stepX != -40) || (state.stepY != 40 && state.stepY != -40))
      std::abort();
    f[0] = p.left;
    f[1] = p.top;
  }

  zimro::PointerRecord record;
  for (int i = 0; i < 3; ++i) {
    const zimro::PointerRecord before = record;
    const zimro::PointerAction action = zimro::ApplyPointerRule(record, f[6 + (i & 1)], f[7 - (i & 1)]);
    if (action == zimro::PointerAction::RequestUnload &&
        (record.x != before.x || record.y != before.y))
      std::abort();
    if (action == zimro::PointerAction::Cleared && (record.x != 0 || record.y != 0)) std::abort();
  }
  return 0;
}
