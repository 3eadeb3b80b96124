// The registry-text rules with any type, size and bytes a hostile profile can
// hold: the result is at most 254 characters and depends only on the input.
#include <array>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "startup/registry_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint32_t type, reported;
  std::memcpy(&type, data, 4);
  std::memcpy(&reported, data + 4, 4);
  std::array<unsigned char, zimro::kRegistryBufferSize> buffer;
  buffer.fill(' ');
  const std::size_t n = std::min<std::size_t>(size - 8, buffer.size());
  std::memcpy(buffer.data(), data + 8, n);
  const std::string text = zimro::RegistryDataToText(type, buffer, reported);
  if (text.size() > zimro::kRegistryBufferSize - 1) std::abort();
  if (zimro::RegistryDataToText(type, buffer, reported) != text) std::abort();
  (void)zimro::IsPredefinedRoot(type);
  return 0;
}
