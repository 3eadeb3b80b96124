#pragma once
// What the program runs on, where that changes how it must draw.

namespace forms {

// True under Wine, false on Windows. Decided on the first call, from the
// system library Wine exports its version from; later calls give the same.
bool RunningOnWine();

}  // namespace forms
