#include "startup/registry_reader.h"

#include <windows.h>

#include <array>

#include "forms/registry_key.h"
#include "startup/registry_text.h"

namespace zimro {

std::string ReadRegistryText(std::uint32_t root, const std::string& subkeyPath,
                             const std::string& valueName) {
  return ReadRegistryValue(root, subkeyPath, valueName).text;
}

RegistryReading ReadRegistryValue(std::uint32_t root, const std::string& subkeyPath,
                                  const std::string& valueName) {
  if (!IsPredefinedRoot(root)) return {};
  // Predefined roots are sign-extended handle values on every word size.
  HKEY rootKey = reinterpret_cast<HKEY>(static_cast<INT_PTR>(static_cast<std::int32_t>(root)));
  auto [key, rc] = forms::OpenKey(rootKey, subkeyPath.c_str(), KEY_READ);
  if (rc != ERROR_SUCCESS) return {"", rc != ERROR_FILE_NOT_FOUND};
  std::array<unsigned char, kRegistryBufferSize> buffer;
  buffer.fill(' ');
  DWORD type = 0;
  DWORD size = kRegistryBufferSize;
  rc = RegQueryValueExA(key.get(), valueName.c_str(), nullptr, &type, buffer.data(), &size);
  if (rc != ERROR_SUCCESS) return {"", rc != ERROR_FILE_NOT_FOUND && rc != ERROR_MORE_DATA};
  return {RegistryDataToText(type, buffer, size), false};
}

}  // namespace zimro
