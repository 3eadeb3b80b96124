#pragma once
// The rules that turn a registry query into the text the program reads.
// The registry calls themselves live in registry_reader.cpp. No <windows.h>.
#include <cstdint>
#include <span>
#include <string>

namespace zimro {

inline constexpr std::uint32_t kRegistryBufferSize = 255;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

// True only for the predefined roots 0x80000000..0x80000006.
bool IsPredefinedRoot(std::uint32_t root);

// `buffer` is the 255-byte query buffer as the query left it (pre-filled with
// blanks, then overwritten with the value's data); `size` is the data length
// the query reported. REG_DWORD: the little-endian number of the first four
// bytes, held in single precision, formatted with at least three digits,
// then cut to size - 1 characters. Any other type: the first size - 1 bytes,
// except a string type whose data lacks its terminator: all size bytes, or ""
// when they fill the buffer. A size of 0 gives "". Sizes above the buffer
// are clamped to it.
std::string RegistryDataToText(std::uint32_t type,
                               std::span<const unsigned char> buffer,
                               std::uint32_t size);

}  // namespace zimro
