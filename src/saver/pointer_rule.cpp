#include "saver/pointer_rule.h"

#include "startup/rounding.h"
#include "startup/single_precision.h"

namespace zimro {

PointerAction ApplyPointerRule(PointerRecord& record, float x, float y) {
  if (record.x == 0 && record.y == 0) {
    record.x = RoundToInt32(x);
    record.y = RoundToInt32(y);
    return PointerAction::Recorded;
  }
  // The window gets pointer events without any movement (after it is shown,
  // after a dialog closes); only one at the recorded position exactly is such
  // an echo.
  if (AsSingle(static_cast<float>(record.x)) == x && AsSingle(static_cast<float>(record.y)) == y) {
    record = {};
    return PointerAction::Cleared;
  }
  return PointerAction::RequestUnload;
}

}  // namespace zimro
