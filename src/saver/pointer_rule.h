#pragma once
// Telling a real pointer movement from the events a window gets without one.
// No <windows.h>.
#include <cstdint>

namespace zimro {

// The recorded pointer position in twips; 0, 0 means nothing is recorded.
// 32-bit, so that positions on screens of 2,185 pixels and wider fit.
struct PointerRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

enum class PointerAction { Recorded, Cleared, RequestUnload };

// Nothing recorded: record x, y (rounded half-to-even, saturated). At the
// recorded position exactly: clear the record. Elsewhere: ask to unload and
// leave the record as it is.
PointerAction ApplyPointerRule(PointerRecord& record, float x, float y);

}  // namespace zimro
