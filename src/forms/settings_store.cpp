#include "forms/settings_store.h"

#include <windows.h>

#include <vector>

#include "forms/gdi.h"

namespace forms {

std::string SettingsStore::KeyPath(const std::string& app, const std::string& section) {
  return "Software\\" + app + "\\" + section;
}

std::string SettingsStore::Get(const std::string& app, const std::string& section,
                               const std::string& key, const std::string& fallback) {
  HKEY raw = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0, KEY_QUERY_VALUE, &raw) !=
      ERROR_SUCCESS)
    return fallback;
  UniqueKey hkey(raw);
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(hkey.get(), key.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return fallback;
  // The value can change between the two queries; ask until it fits.
  std::vector<char> data;
  LONG rc = ERROR_MORE_DATA;
  for (int attempt = 0; attempt < 4 && rc == ERROR_MORE_DATA; ++attempt) {
    data.assign(size + 1, '\0');
    DWORD got = size;
    rc = RegQueryValueExA(hkey.get(), key.c_str(), nullptr, &type,
                          reinterpret_cast<BYTE*>(data.data()), &got);
    size = got;
  }
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return fallback;
  data.resize(size);
  data.push_back('\0');  // a value stored without its terminator still ends
  return std::string(data.data());
}

bool SettingsStore::Save(const std::string& app, const std::string& section,
                         const std::string& key, const std::string& value) {
  HKEY raw = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0, nullptr,
                      REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &raw,
                      nullptr) != ERROR_SUCCESS)
    return false;
  UniqueKey hkey(raw);
  return RegSetValueExA(hkey.get(), key.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace forms
