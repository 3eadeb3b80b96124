#pragma once
// One registry value as text, "" on any failure; and whether the failure
// was a refusal.
#include <cstdint>
#include <string>

namespace zimro {

// HKEY_CURRENT_USER as the 32 bits a root is given in.
inline constexpr std::uint32_t kCurrentUserRoot = 0x80000001u;

std::string ReadRegistryText(std::uint32_t root, const std::string& subkeyPath,
                             const std::string& valueName);

struct RegistryReading {
  std::string text;  // what ReadRegistryText gives
  // The key or value is there for all anyone can tell, but the registry
  // would not give it (permissions, or any failure but an absent key or
  // value and data too long for the buffer, which read as "" by the rules).
  bool refused = false;
};
RegistryReading ReadRegistryValue(std::uint32_t root, const std::string& subkeyPath,
                                  const std::string& valueName);

}  // namespace zimro
