#include "startup/registry_text.h"

#include <algorithm>
#include <array>
#include <string>

namespace zimro {

bool IsPredefinedRoot(std::uint32_t root) { return root >= 0x80000000u && root <= 0x80000006u; }

namespace {

// The number the value's first four bytes hold, as it reads in single
// precision, in at least three digits.
std::string DwordText(std::span<const unsigned char> buffer) {
  // A buffer shorter than four bytes reads on as the blanks it was filled
  // with.
  std::array<std::uint32_t, 4> bytes{' ', ' ', ' ', ' '};
  for (std::size_t i = 0; i < bytes.size() && i < buffer.size(); ++i) bytes[i] = buffer[i];
  const std::uint32_t number = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;

  // volatile: the value must really pass through single precision, also
  // where the compiler would keep it in a wider x87 register.
  volatile float single = static_cast<float>(number);
  // Every float at or above 2^24 is whole, and below it the conversion was
  // exact, so this is the whole number the single holds (at most 2^32).
  std::string text = std::to_string(static_cast<std::uint64_t>(single));
  if (text.size() < 3) text.insert(0, 3 - text.size(), '0');
  return text;
}

}  // namespace

std::string RegistryDataToText(std::uint32_t type, std::span<const unsigned char> buffer,
                               std::uint32_t size) {
  const std::size_t length = std::min<std::size_t>(size, buffer.size());
  if (length == 0) return "";
  std::size_t keep = length - 1;
  // A string stored without its terminator (by a tool that counted only the
  // characters) is still the whole string. Cutting its last character, as
  // for a terminated one, would read the flag "1" as "" and let the saver
  // close without asking. With the terminator it lacks, a string that fills
  // the buffer would not fit, so it reads as "" like any value too long.
  const bool isString = type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
  if (isString && buffer[length - 1] != '\0') {
    if (length == buffer.size()) return "";
    keep = length;
  }

  if (type == kRegDword) {
    std::string text = DwordText(buffer);
    if (text.size() > keep) text.resize(keep);
    return text;
  }
  return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(keep));
}

}  // namespace zimro
