#pragma once
// Numeric value of a text, the way every text-to-number conversion in the
// program reads it. No <windows.h>: tested natively.
#include <string_view>

namespace zimro {

// Blanks, tabs and line feeds anywhere in the text are skipped. The value is
// read from the start for as long as the characters form a decimal number:
// optional sign, digits, optional fraction, optional exponent (E or D, with an
// optional sign). A text that does not begin with a number is 0. Digit runs
// too long for a double give +/-infinity; callers saturate.
double NumericValue(std::string_view text);

}  // namespace zimro
