#include "forms/settings_store.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "forms/registry_key.h"

namespace forms {

std::string SettingsStore::KeyPath(const std::string& app, const std::string& section) {
  return "Software\\" + app + "\\" + section;
}

SettingsStore::Reading SettingsStore::Read(const std::string& app, const std::string& section,
                                           const std::string& key) {
  // Only an absence means that nothing is stored; whatever else stops a read
  // leaves the value unknown.
  const auto failed = [](LONG rc) {
    return Reading{rc == ERROR_FILE_NOT_FOUND ? Outcome::NoText : Outcome::Refused, ""};
  };
  auto [hkey, rc] = OpenKey(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), KEY_QUERY_VALUE);
  if (rc != ERROR_SUCCESS) return failed(rc);
  DWORD type = 0, size = 0;
  rc = RegQueryValueExA(hkey.get(), key.c_str(), nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) return failed(rc);
  if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
  // The value can change between the two queries; ask until it fits.
  std::vector<char> data;
  rc = ERROR_MORE_DATA;
  for (int attempt = 0; attempt < 4 && rc == ERROR_MORE_DATA; ++attempt) {
    data.assign(size + 1, '\0');
    DWORD got = size;
    rc = RegQueryValueExA(hkey.get(), key.c_str(), nullptr, &type,
                          reinterpret_cast<BYTE*>(data.data()), &got);
    size = got;
  }
  if (rc != ERROR_SUCCESS) return failed(rc);
  if (type != REG_SZ && type != REG_EXPAND_SZ) return {};
  data.resize(size);
  data.push_back('\0');  // a value stored without its terminator still ends
  return {Outcome::Text, std::string(data.data())};
}

std::string SettingsStore::Get(const std::string& app, const std::string& section,
                               const std::string& key, const std::string& fallback) {
  Reading reading = Read(app, section, key);
  return reading.outcome == Outcome::Text ? std::move(reading.text) : fallback;
}

bool SettingsStore::Save(const std::string& app, const std::string& section,
                         const std::string& key, const std::string& value) {
  auto [hkey, rc] = CreateKey(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), KEY_SET_VALUE);
  if (rc != ERROR_SUCCESS) return false;
  return RegSetValueExA(hkey.get(), key.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace forms
