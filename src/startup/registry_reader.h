#pragma once
// One registry value as text, "" on any failure.
#include <cstdint>
#include <string>

namespace zimro {

std::string ReadRegistryText(std::uint32_t root, const std::string& subkeyPath,
                             const std::string& valueName);

}  // namespace zimro
