// Every reader of outside text: the numeric value, the command line and the
// handle text. Besides not crashing, each must give the same answer twice and
// stay within its documented range.
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "forms/command_line.h"
#include "startup/rounding.h"
#include "startup/switches.h"
#include "startup/text_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const double value = zimro::NumericValue(text);
  if (!std::isnan(value) && zimro::NumericValue(text) != value) std::abort();
  const std::int16_t small = zimro::RoundToInt16(value);
  if (std::isnan(value) && small != 0) std::abort();
  (void)zimro::RoundToInt32(value);

  const std::string_view args = forms::ArgumentPart(text);
  if (args.size() > text.size()) std::abort();
  (void)zimro::ParseSwitch(args);
  const std::string_view handle = zimro::HandleText(args);
  if (handle.size() + 2 != args.size() && !(args.size() < 2 && handle.empty())) std::abort();
  if (zimro::HandleValue(handle) != zimro::HandleValue(handle)) std::abort();
  return 0;
}
