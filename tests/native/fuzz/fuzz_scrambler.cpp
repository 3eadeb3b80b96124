// Any typed bytes, of any length: the stored form is "" only for "", at most
// 20 characters in 33..126, and the same every time.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "password/scrambler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const std::string stored = zimro::ScramblePassword(typed, &zimro::AsciiUpperCase);
  if (stored.size() != std::min<std::size_t>(size, zimro::kPasswordLimit)) std::abort();
  for (unsigned char c : stored)
    if (c < 33 || c > 126) std::abort();
  if (zimro::ScramblePassword(typed, &zimro::AsciiUpperCase) != stored) std::abort();
  return 0;
}
